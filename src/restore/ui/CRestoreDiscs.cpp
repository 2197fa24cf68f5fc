/*
 * The restore step's page. Initialize opens the discs chosen on the source step behind a modal
 * wait box and plans what to restore. Restore now then runs either one job for uncatalogued discs
 * or a chain NextDisc → InsertDisc → job ended → NextDisc, until SetRestore has no further
 * request. A job's work writes opened_, jobError_ and unknownReport_, and its ended callback reads
 * them on the GUI thread, while a timer redraws the photo counters. Finish stores the summary in
 * the run and accepts the step.
 */
#include "restore/ui/CRestoreDiscs.h"

#include "base/DateText.h"
#include "base/ListedLines.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Zero-pads the year to four digits and the month and day to two; the 16-byte buffer fits the ten
// characters and the terminator.
std::string IsoDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace

CRestoreDiscs::CRestoreDiscs(WizardContext& context, Restore::DiscOpener& opener, QWidget* parent)
    : StepFrame(context, parent), opener_(opener), jobs_(this) {
    setObjectName(QStringLiteral("CRestoreDiscs"));
    SetTitle(QStringLiteral("Step [X].\n\nWhere should your photographs go?"));
    SetMessage(QStringLiteral("Orvanel never overwrites a file: a photograph that is there already and the same is "
                              "left as it is, and one that differs gets the disc's copy beside it."));

    newFolder_ = new QRadioButton(QStringLiteral("Into a ne&w folder:"), this);
    newFolder_->setObjectName(QStringLiteral("newFolderChoice"));
    // The new folder is the default choice; Initialize checks it again on every visit.
    newFolder_->setChecked(true);
    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("targetEdit"));
    target_->setAccessibleName(QStringLiteral("The new folder"));
    photoFolder_ = new QRadioButton(this);
    photoFolder_->setObjectName(QStringLiteral("photoFolderChoice"));
    start_ = new QPushButton(QStringLiteral("&Restore now"), this);
    start_->setObjectName(QStringLiteral("startButton"));
    stop_ = new QPushButton(QStringLiteral("&Stop"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setEnabled(false);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setAccessibleName(QStringLiteral("Photographs restored"));
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("countsText"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Several discs left out make more lines than the page has room for: they scroll.
    auto* statusArea = new QScrollArea(this);
    statusArea->setObjectName(QStringLiteral("statusArea"));
    statusArea->setAccessibleName(QStringLiteral("What the restore did"));
    statusArea->setWidget(status_);
    statusArea->setWidgetResizable(true);
    statusArea->setFrameShape(QFrame::NoFrame);

    Body()->addWidget(newFolder_);
    Body()->addWidget(target_);
    Body()->addWidget(photoFolder_);
    auto* row = new QHBoxLayout;
    row->addWidget(start_);
    row->addWidget(stop_);
    row->addStretch(1);
    Body()->addLayout(row);
    Body()->addWidget(bar_);
    Body()->addWidget(counts_);
    Body()->addWidget(statusArea, 1);

    // Redraws progress every 100 ms. StartRestore starts it and Finish stops it.
    ticker_ = new QTimer(this);
    ticker_->setInterval(100);
    connect(ticker_, &QTimer::timeout, this, [this] { ShowProgress(); });
    // Typing a folder name selects the new-folder choice, so StartRestore uses the typed path.
    connect(target_, &QLineEdit::textEdited, this, [this] { newFolder_->setChecked(true); });
    connect(start_, &QPushButton::clicked, this, [this] { StartRestore(); });
    // Stop only asks the running job to stop. That job's ended callback then calls Finish, so the
    // button is disabled here to keep it from being pressed again meanwhile.
    connect(stop_, &QPushButton::clicked, this, [this] {
        stop_->setEnabled(false);
        status_->setText(QStringLiteral("Stopping after the photograph in hand..."));
        jobs_.StopAll();
    });
}

// A job's work captures this and writes members, so the page waits for it before its members go.
CRestoreDiscs::~CRestoreDiscs() {
    jobs_.StopAndWait();
}

// Everything from an earlier visit is reset. Next stays disabled until Finish enables it.
void CRestoreDiscs::Initialize() {
    restore_.reset();
    photos_.SetDone(0);
    photos_.SetTotal(0);
    bytes_.SetDone(0);
    bytes_.SetTotal(0);
    bar_->setValue(0);
    counts_->clear();
    status_->clear();
    NextButton()->setEnabled(false);
    start_->setEnabled(true);
    stop_->setEnabled(false);
    // With nothing usable the step leaves as Cancel. For picked photos the test is whether any
    // match is still in the catalogue; otherwise it is whether any disc opened, and the open
    // errors are listed when there are any.
    if (!OpenChosen()) {
        context_.messages.Stop(picked_ ? std::string("The chosen photographs are no longer in the catalogue.")
                               : openErrors_.empty()
                                   ? "None of the chosen discs could be read."
                                   : "The chosen discs could not be read:" + ListedLines(openErrors_, 5));
        FinishWithoutShowing(StepResult::Cancel);
        return;
    }
    const std::string photoFolder = context_.settings.ImageFolder();
    photoFolder_->setText(photoFolder.empty()
                              ? QStringLiteral("Back into my &photo folder (none is chosen yet)")
                              : QStringLiteral("Back into my &photo folder, only what is missing or differs:\n%1")
                                    .arg(QPath(photoFolder)));
    photoFolder_->setEnabled(!photoFolder.empty());
    // A previous run may have left the photo folder checked, so the new folder is chosen again.
    newFolder_->setChecked(true);
    // The default folder's date is the backup's date, else the first picked photograph's disc
    // date, else today's date from the context clock.
    const std::string date = plan_.backup             ? plan_.backup->date
                             : picked_ && !plan_.chosen.empty() ? plan_.chosen.front().disc.date
                                                                : IsoDate(context_.clock.Today());
    target_->setText(QPath(Restore::DefaultRestoreFolder(RawPath(QDir::homePath()), date)));

    // One picked photograph gives "1 photograph chosen to restore." Open errors and the discs the
    // plan left out follow, one per line.
    std::string found = std::to_string(plan_.chosen.size()) +
                        (plan_.chosen.size() == 1 ? " photograph" : " photographs") + " to restore";
    if (picked_)
        found = std::to_string(plan_.chosen.size()) + (plan_.chosen.size() == 1 ? " photograph" : " photographs") +
                " chosen to restore";
    else if (plan_.backup)
        found += " from the backup of " + DateInWords(plan_.backup->date) + " (" + std::to_string(plan_.backup->discs) +
                 (plan_.backup->discs == 1 ? " disc)" : " discs)");
    found += ".";
    for (const std::string& line : openErrors_)
        found += "\n" + line;
    for (const std::string& line : plan_.leftOut)
        found += "\n" + line;
    status_->setText(Qs(found));
    start_->setFocus();
}

// Opens the discs of the source step and reads their catalogue, behind the please-wait box. For photographs found by
// a search, the catalogue searched: the data folder's when there is one.
bool CRestoreDiscs::OpenChosen() {
    // Clears what an earlier visit opened and planned, and rewinds nextGiven_ so the given discs
    // are handed over again from the first.
    opened_.clear();
    given_.clear();
    openErrors_.clear();
    rows_ = {};
    plan_ = {};
    nextGiven_ = 0;
    const std::vector<std::string> sources = context_.run.restoreSources;
    std::vector<Restore::PickedPhoto> picked;
    for (const FoundPhoto& photo : context_.run.restoreOnly)
        picked.push_back({photo.label, photo.discPath});
    picked_ = !picked.empty();
    const std::string catalogueFile = context_.paths.CatalogueFile();
    // The lambda captures by reference and fills the members while the wait box shows.
    Task::RunModal(this, QStringLiteral("Reading the discs..."), [&](std::stop_token, TaskProgress&) {
        for (const std::string& source : sources) {
            std::string error;
            // A disc that fails to open adds its error and is skipped; the rest are still used.
            std::unique_ptr<Restore::OpenedDisc> disc = opener_.Open(source, error);
            if (!disc) {
                openErrors_.push_back(error);
                continue;
            }
            // given_ points into the disc a unique_ptr owns, so the pointer does not move when
            // opened_ grows.
            given_.push_back({source, &disc->Source(), disc->Repairer()});
            opened_.push_back(std::move(disc));
        }
        if (picked_) {
            std::string error;
            struct stat info {};
            // For picked photos the data folder's catalogue is used when the file exists and
            // loads. Otherwise the fullest catalogue on the given discs is used, with no catalogue
            // file. Every given disc goes into ofTheSet in order, so NextDisc hands all of them
            // over first.
            if (::stat(catalogueFile.c_str(), &info) != 0 || !Restore::LoadCatalogue(catalogueFile, rows_, error))
                Restore::FullestCatalogue(given_, {}, rows_);
            plan_.chosen = Restore::Picked(rows_, picked);
            for (std::size_t i = 0; i < given_.size(); ++i)
                plan_.ofTheSet.push_back(i);
            return;
        }
        const bool catalogued = Restore::FullestCatalogue(given_, catalogueFile, rows_);
        // A plan is made only when at least one disc opened.
        if (!given_.empty())
            plan_ = Restore::PlanSet(rows_, catalogued, given_, true);
    });
    return picked_ ? !plan_.chosen.empty() : !given_.empty();
}

void CRestoreDiscs::StartRestore() {
    // The target is the settings' photo folder or the typed path; an empty one is refused before
    // anything changes.
    const std::string target = photoFolder_->isChecked() ? context_.settings.ImageFolder() : RawPath(target_->text());
    if (target.empty()) {
        context_.messages.Stop("Please name the folder to restore your photographs into.");
        return;
    }
    context_.run.restoredInto = target;
    photos_.SetDone(0);
    bytes_.SetDone(0);
    unknownReport_.reset();
    // SetRestore gets a copy, so plan_.chosen stays intact for a later run from the same page.
    std::vector<Restore::Chosen> chosen = plan_.chosen;
    restore_ = std::make_unique<Restore::SetRestore>(std::move(chosen), target, rows_.backups, &photos_, &bytes_);
    start_->setEnabled(false);
    newFolder_->setEnabled(false);
    photoFolder_->setEnabled(false);
    target_->setEnabled(false);
    // Back is disabled here, and OnBack and reject also check Running, so the step cannot be left
    // mid-job.
    BackButton()->setEnabled(false);
    stop_->setEnabled(true);
    stop_->setFocus();
    ticker_->start();
    ShowProgress();
    // With neither picked photos nor a known backup there is no plan of discs to follow, so the
    // discs are restored as they are.
    if (!picked_ && !plan_.backup)
        RestoreUnknownDiscs(target);
    else
        NextDisc();
}

// Discs no catalogue knows (made before the catalogue existed, or by another program): what each holds below the
// folder at its root, all in one job.
void CRestoreDiscs::RestoreUnknownDiscs(const std::string& target) {
    status_->setText(QStringLiteral("Restoring..."));
    JobRunner::Job job;
    // When the work leaves no report, the ended callback makes an empty one, so Finish still reads
    // this report instead of restore_'s. Stopped is marked on it.
    job.work = [this, target](std::stop_token stop, TaskProgress&) {
        unknownReport_ = Restore::RestoreUnknownDiscs(given_, target, stop, &photos_, &bytes_);
    };
    job.ended = [this](const JobEnd& end) {
        if (end.outcome == JobEnd::Outcome::Failed)
            context_.messages.Stop(end.error);
        if (!unknownReport_)
            unknownReport_.emplace();
        if (end.outcome == JobEnd::Outcome::Stopped)
            unknownReport_->stopped = true;
        Finish();
    };
    jobs_.Start(std::move(job));
}

// Between jobs, on the GUI thread: the next disc the set needs, from those chosen or asked for.
void CRestoreDiscs::NextDisc() {
    // When SetRestore has no request left, the restore is done.
    const std::optional<Restore::DiscRequest> request = restore_->NextRequest();
    if (!request) {
        Finish();
        return;
    }
    // The given discs go first, in ofTheSet order. With ofTheSet {2, 0}, the first call inserts
    // given_[2], the second given_[0], and the third asks the user.
    if (nextGiven_ < plan_.ofTheSet.size()) {
        InsertDisc(&given_[plan_.ofTheSet[nextGiven_++]], {});
        return;
    }
    // SetRestore's problem, if any, comes first and its prompt after; the last sentence depends on
    // the medium.
    std::string text = (request->problem.empty() ? std::string() : request->problem + "\n\n") + request->prompt;
    const RestoreMedium medium = context_.run.restoreMedium;
    text += medium == RestoreMedium::Drive
                ? "\n\nPut it into the drive and click OK, or click Cancel if you have not got it."
                : medium == RestoreMedium::Images
                      ? "\n\nClick OK to choose its disc image, or Cancel if you have not got it."
                      : "\n\nClick OK to choose its folder, or Cancel if you have not got it.";
    std::string toOpen;
    if (context_.messages.Show(text, MessageService::kCaption, MessageService::Icon::Question,
                               MessageService::Buttons::OkCancel) == MessageService::Answer::Ok) {
        if (medium == RestoreMedium::Drive) {
            // For a drive, the first source is opened again with whatever disc is now in it.
            toOpen = context_.run.restoreSources.front();
        } else if (medium == RestoreMedium::Images) {
            std::vector<std::string> files;
            if (context_.folders.BrowseFiles(request->prompt, context_.paths.DiscImageFolder(),
                                             "Disc images (*.iso);;All files (*)", files))
                toOpen = files.front();
        } else {
            context_.folders.Browse(request->prompt, {}, toOpen);
        }
    }
    // Cancel or an empty choice skips the requested disc and asks SetRestore for the next one.
    // Each skip adds one level of recursion.
    if (toOpen.empty()) {
        restore_->Skip();
        NextDisc();
        return;
    }
    InsertDisc(nullptr, toOpen);
}

// A job: the disc `given`, or the one at `toOpen` opened first (a drive let go of before), restored from.
void CRestoreDiscs::InsertDisc(const Restore::GivenDisc* given, const std::string& toOpen) {
    jobError_.clear();
    // Only a drive named by path is let go of before opening, since the same drive must be opened
    // again with the new disc.
    const bool reopen = !toOpen.empty() && context_.run.restoreMedium == RestoreMedium::Drive;
    if (!toOpen.empty())
        status_->setText(QStringLiteral("Reading %1...").arg(QPath(toOpen)));
    else
        status_->setText(QStringLiteral("Restoring from %1...").arg(Qs(given->source->Label())));
    JobRunner::Job job;
    // A given disc is restored from directly. Otherwise the path is opened first; on failure the
    // error is left in jobError_ and nothing is inserted.
    job.work = [this, given, toOpen, reopen](std::stop_token stop, TaskProgress&) {
        Restore::RestoreSource* disc = given ? given->source : nullptr;
        Restore::RepairDisc repair = given ? given->repair : Restore::RepairDisc{};
        if (!disc) {
            if (reopen)
                opened_.clear(); // the drive is let go of, to be opened again with the disc now in it
            std::unique_ptr<Restore::OpenedDisc> opened = opener_.Open(toOpen, jobError_);
            if (!opened)
                return;
            disc = &opened->Source();
            repair = opened->Repairer();
            opened_.push_back(std::move(opened));
        }
        restore_->Insert(*disc, stop, repair);
    };
    job.ended = [this](const JobEnd& end) {
        // Stopped and failed jobs both stop SetRestore and finish; a failure shows its error
        // first.
        if (end.outcome == JobEnd::Outcome::Stopped) {
            restore_->Stop();
            Finish();
            return;
        }
        if (end.outcome == JobEnd::Outcome::Failed) {
            context_.messages.Stop(end.error);
            restore_->Stop();
            Finish();
            return;
        }
        // An open error is shown, but the restore goes on with SetRestore's next request.
        if (!jobError_.empty())
            context_.messages.Stop(jobError_);
        NextDisc();
    };
    jobs_.Start(std::move(job));
}

void CRestoreDiscs::ShowProgress() {
    const std::int64_t total = photos_.Total();
    const std::int64_t done = photos_.Done();
    // The maximum is kept at least 1: a total of 0 gives maximum 1 and value 0, an empty bar.
    bar_->setMaximum(total > 0 ? static_cast<int>(total) : 1);
    bar_->setValue(static_cast<int>(done));
    counts_->setText(QStringLiteral("%1 of %2 photographs done, %3 left.").arg(done).arg(total).arg(total - done));
}

void CRestoreDiscs::Finish() {
    ticker_->stop();
    ShowProgress();
    // The report of the uncatalogued-disc job takes precedence when it exists; otherwise
    // SetRestore's report is used. The plan's left-out lines are added in both cases.
    const Restore::SetReport report = unknownReport_ ? *unknownReport_ : restore_->Report();
    std::string summary = report.Summary();
    for (const std::string& line : plan_.leftOut)
        summary += "\n" + line;
    // The done step reads this summary from the run.
    context_.run.restoreSummary = summary;
    stop_->setEnabled(false);
    newFolder_->setEnabled(true);
    photoFolder_->setEnabled(!context_.settings.ImageFolder().empty());
    target_->setEnabled(true);
    BackButton()->setEnabled(true);
    NextButton()->setEnabled(true);
    // Accepting moves the wizard on by itself once the controls are enabled again.
    accept();
}

void CRestoreDiscs::OnBack() {
    // Back does nothing while a job runs.
    if (!Running())
        StepFrame::OnBack();
}

void CRestoreDiscs::reject() {
    // Escape and the window's close button do not leave while a disc is read: Stop does.
    if (!Running())
        QDialog::reject();
}
