/*
 * A wizard step that reads each chosen disc through the disc opener as a background job and lists
 * what it found. StartCheck clears earlier results, locks the page's navigation and starts
 * CheckDisc at index 0. Each job's ended callback stores and shows that disc's report and then
 * starts the next index, until the list runs out or a job was stopped, when Ended sums up and
 * unlocks the page. jobReport_ is shared: the job's work fills it and the ended callback reads it.
 * The reports kept can be saved as plain text.
 */
#include "restore/ui/CCheckDiscs.h"

#include "base/AtomicFile.h"
#include "stepkit/UiText.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

CCheckDiscs::CCheckDiscs(WizardContext& context, Restore::DiscOpener& opener, QWidget* parent)
    : StepFrame(context, parent), opener_(opener), jobs_(this) {
    setObjectName(QStringLiteral("CCheckDiscs"));
    SetTitle(QStringLiteral("Step [X].\n\nWould you like to check your discs first?"));
    SetMessage(QStringLiteral("Checking reads each disc once from start to end and compares every photograph with "
                              "the disc's checksum list, so that you know what is good before anything is copied. "
                              "It takes a few minutes a disc. To go straight on, click Next."));

    check_ = new QPushButton(QStringLiteral("&Check the discs"), this);
    check_->setObjectName(QStringLiteral("checkButton"));
    stop_ = new QPushButton(QStringLiteral("&Stop"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setEnabled(false);
    save_ = new QPushButton(QStringLiteral("Sa&ve report..."), this);
    save_->setObjectName(QStringLiteral("saveReportButton"));
    save_->setEnabled(false);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setAccessibleName(QStringLiteral("Disc read"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines keeps the layout from jumping as the status text wraps.
    status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 2);
    results_ = new QTreeWidget(this);
    results_->setObjectName(QStringLiteral("resultsList"));
    results_->setAccessibleName(QStringLiteral("What the check found"));
    results_->setHeaderLabels({QStringLiteral("Photograph"), QStringLiteral("Found")});
    results_->setRootIsDecorated(true);
    results_->setUniformRowHeights(true);
    results_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    results_->header()->resizeSection(0, 260);

    auto* row = new QHBoxLayout;
    row->addWidget(check_);
    row->addWidget(stop_);
    row->addStretch(1);
    row->addWidget(save_);
    Body()->addLayout(row);
    Body()->addWidget(bar_);
    Body()->addWidget(status_);
    Body()->addWidget(results_, 1);

    connect(check_, &QPushButton::clicked, this, [this] { StartCheck(); });
    // The button disables itself at once; the running job then ends as Stopped, and its ended
    // callback calls Ended(true).
    connect(stop_, &QPushButton::clicked, this, [this] {
        stop_->setEnabled(false);
        status_->setText(QStringLiteral("Stopping..."));
        jobs_.StopAll();
    });
    connect(save_, &QPushButton::clicked, this, [this] { SaveReport(); });
}

CCheckDiscs::~CCheckDiscs() {
    // Waits for the job, whose work writes jobReport_ through `this`, before the page goes away.
    jobs_.StopAndWait();
}

void CCheckDiscs::Initialize() {
    // The discs chosen may have changed since this step was last shown: what was found then is let go of.
    if (sources_ != context_.run.restoreSources) {
        sources_ = context_.run.restoreSources;
        reports_.clear();
        results_->clear();
        bar_->setValue(0);
        status_->clear();
        save_->setEnabled(false);
    }
    // Enabled on every showing, whether or not earlier results were kept.
    check_->setEnabled(true);
    check_->setFocus();
}

void CCheckDiscs::StartCheck() {
    reports_.clear();
    results_->clear();
    save_->setEnabled(false);
    check_->setEnabled(false);
    // Back and Next stay disabled until Ended re-enables them.
    BackButton()->setEnabled(false);
    NextButton()->setEnabled(false);
    stop_->setEnabled(true);
    stop_->setFocus();
    CheckDisc(0);
}

void CCheckDiscs::CheckDisc(std::size_t index) {
    // Past the last disc the check ends normally.
    if (index >= sources_.size()) {
        Ended(false);
        return;
    }
    const std::string source = sources_[index];
    status_->setText(QStringLiteral("Reading disc %1 of %2: %3")
                         .arg(index + 1)
                         .arg(sources_.size())
                         .arg(QPath(source)));
    // A maximum of 0 makes the bar show a busy indicator rather than a fraction.
    bar_->setMaximum(0); // busy until the size of the disc is known
    JobRunner::Job job;
    job.work = [this, source](std::stop_token stop, TaskProgress& progress) {
        // Runs off the GUI thread; the progress callback converts the byte counts the check
        // reports into signed values for the job's progress.
        jobReport_ = opener_.Check(
            source,
            [&progress](std::uint64_t done, std::uint64_t total) {
                progress.SetTotal(static_cast<std::int64_t>(total));
                progress.SetDone(static_cast<std::int64_t>(done));
            },
            [stop] { return stop.stop_requested(); });
    };
    job.progressed = [this](std::int64_t done, std::int64_t total) {
        // In MiB, so that the bar's int holds a Blu-ray disc.
        bar_->setMaximum(static_cast<int>(total >> 20) + 1);
        bar_->setValue(static_cast<int>(done >> 20));
    };
    job.ended = [this, index, source](const JobEnd& end) {
        // A failed job leaves only an error in the report, which is still kept and shown so the
        // summary counts that disc.
        if (end.outcome == JobEnd::Outcome::Failed) {
            jobReport_ = {};
            jobReport_.error = "The check of " + source + " failed: " + end.error;
        }
        reports_.emplace_back(source, jobReport_);
        ShowReport(source, jobReport_);
        // A stopped disc's partial report is kept and shown; no further disc is started.
        if (end.outcome == JobEnd::Outcome::Stopped) {
            Ended(true);
            return;
        }
        // The next disc starts from this callback, after the previous job has ended, so only one
        // job runs at a time.
        CheckDisc(index + 1);
    };
    jobs_.Start(std::move(job));
}

void CCheckDiscs::ShowReport(const std::string& source, const DiscFileReport& report) {
    const std::vector<std::string> lines = report.Lines();
    // The disc by its file or folder name; the whole path in its tip.
    const std::string::size_type slash = source.find_last_of('/', source.size() > 1 ? source.size() - 2 : 0);
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    // The last line of the report is the summary, shown on the disc's own row.
    auto* disc = new QTreeWidgetItem(results_, {QPath(name), Qs(lines.back())});
    disc->setToolTip(0, QPath(source));
    disc->setToolTip(1, Qs(lines.back()));
    // After the lines of the files that are not good come those of the disc itself, then the summary.
    std::size_t fileLines = 0;
    for (const FileResult& file : report.files)
        fileLines += file.state != FileState::Good || file.repaired ? 1 : 0;
    // When the disc was read, its first fileLines lines are skipped because every file gets its
    // own row below; when it was not, all lines but the summary are listed.
    for (std::size_t i = report.read ? fileLines : 0; i + 1 < lines.size(); ++i) {
        auto* line = new QTreeWidgetItem(disc, {QString(), Qs(lines[i])});
        line->setToolTip(1, line->text(1));
    }
    for (const FileResult& file : report.files) {
        auto* item = new QTreeWidgetItem(disc, {QPath(file.path), Qs(DiscFileReport::Problem(file))});
        item->setToolTip(1, item->text(1));
    }
    // Opened only when something was not good, so good discs stay one row each.
    disc->setExpanded(!report.AllGood());
    results_->scrollToItem(disc);
}

// Example: 3 discs checked with 1 good give "2 of 3 discs have problems: see below."; a stop adds
// "The check was stopped." in front.
void CCheckDiscs::Ended(bool stopped) {
    std::size_t good = 0;
    for (const auto& [source, report] : reports_)
        good += report.AllGood() ? 1 : 0;
    const std::size_t discs = reports_.size();
    std::string text = stopped ? "The check was stopped. " : "";
    text += discs == good ? (discs == 1 ? std::string("The disc is good.") : "All " + std::to_string(discs) + " discs are good.")
                          : std::to_string(discs - good) + " of " + std::to_string(discs) +
                                (discs == 1 ? " disc has" : " discs have") +
                                " problems: see below. Orvanel restores every photograph that can be read.";
    status_->setText(Qs(text));
    bar_->setMaximum(1);
    // A stopped check leaves the bar empty, a finished one full.
    bar_->setValue(stopped ? 0 : 1);
    stop_->setEnabled(false);
    check_->setEnabled(true);
    // Only enabled when at least one disc has a report to save.
    save_->setEnabled(!reports_.empty());
    BackButton()->setEnabled(true);
    NextButton()->setEnabled(true);
    NextButton()->setFocus();
}

// One block a disc: its source, its report lines, then an empty line.
std::string CCheckDiscs::ReportText() const {
    std::string text;
    for (const auto& [source, report] : reports_) {
        text += "Disc: " + source + "\n";
        for (const std::string& line : report.Lines())
            text += line + "\n";
        text += "\n";
    }
    return text;
}

void CCheckDiscs::SaveReport() {
    std::string file;
    const CalendarDate today = context_.clock.Today();
    char name[48];
    // "/Disc check " plus a four-digit year date and ".txt" fills 26 of the 48 bytes; the leading
    // slash joins it to the home folder.
    std::snprintf(name, sizeof name, "/Disc check %04d-%02d-%02d.txt", today.year, today.month, today.day);
    // Cancelling the file dialog returns false and nothing is written.
    if (!context_.folders.SaveFile("Save the report of the check", RawPath(QDir::homePath()) + name,
                                   "Text files (*.txt);;All files (*)", file))
        return;
    // Failure is shown to the user; nothing is returned to the caller.
    if (!AtomicFile::Replace(file, ReportText()))
        context_.messages.Stop("The report could not be written to " + file + ".");
}

void CCheckDiscs::OnBack() {
    // Back does nothing while a disc is being read.
    if (!Running())
        StepFrame::OnBack();
}

void CCheckDiscs::reject() {
    // Escape and the window's close button do not leave while a disc is read: Stop does.
    if (!Running())
        QDialog::reject();
}
