#include "burn/ui/CBurn.h"

#include "burn/core/BurnTexts.h"
#include "catalogue/core/SelectionTexts.h"
#include "photoindex/core/ThumbnailMaker.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CBurn::CBurn(WizardContext& context, RecordingLibrary& recorder, RecordingEvents& events, QWidget* parent)
    : StepFrame(context, parent), pages_(context.paths),
      session_(recorder, context.messages, context.clock, *this, context.run, context.paths, &pages_),
      recorder_(recorder) {
    setObjectName(QStringLiteral("CBurn"));
    SetTitle(QString::fromUtf8(BurnTexts::kTitle));
    SetMessage(QString::fromUtf8(BurnTexts::kInstruction));

    requirement_ = new QLabel(this);
    requirement_->setObjectName(QStringLiteral("requirementText"));
    requirement_->setWordWrap(true);
    QFont bold = requirement_->font();
    bold.setBold(true);
    requirement_->setFont(bold);

    create_ = new QPushButton(QStringLiteral("&") + QString::fromUtf8(BurnTexts::kCreateDisc), this);
    create_->setObjectName(QStringLiteral("createDiscButton"));
    create_->setAutoDefault(false);
    detailsButton_ = new QPushButton(QStringLiteral("&Details"), this);
    detailsButton_->setObjectName(QStringLiteral("detailsButton"));
    detailsButton_->setCheckable(true);
    detailsButton_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(requirement_, 1);
    row->addWidget(create_);
    row->addWidget(detailsButton_);

    activity_ = new QGroupBox(QString::fromUtf8(BurnTexts::kWhatIsHappening), this);
    activity_->setObjectName(QStringLiteral("activityBox"));
    auto* activityLayout = new QVBoxLayout(activity_);
    activityText_ = new QLabel(activity_);
    activityText_->setObjectName(QStringLiteral("activityText"));
    activityText_->setWordWrap(true);
    progress_ = new QProgressBar(activity_);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setRange(0, 100);
    process_ = new QLabel(activity_);
    process_->setObjectName(QStringLiteral("processText"));
    stopCheck_ = new QPushButton(QStringLiteral("S&top Checking"), activity_);
    stopCheck_->setObjectName(QStringLiteral("stopCheckButton"));
    stopCheck_->setAutoDefault(false);
    stopCheck_->hide();
    auto* processRow = new QHBoxLayout;
    processRow->addWidget(process_, 1);
    processRow->addWidget(stopCheck_);
    activityLayout->addWidget(activityText_);
    activityLayout->addWidget(progress_);
    activityLayout->addLayout(processRow);

    details_ = new QListWidget(this);
    details_->setObjectName(QStringLiteral("detailsList"));
    details_->hide();

    Body()->addLayout(row);
    Body()->addWidget(activity_);
    Body()->addWidget(details_, 1);
    Body()->addStretch(1);

    connect(create_, &QPushButton::clicked, this, [this] { session_.CreateDisc(); });
    connect(stopCheck_, &QPushButton::clicked, this, [this] {
        if (check_)
            check_->Cancel();
    });
    connect(detailsButton_, &QPushButton::toggled, this, [this](bool on) {
        details_->setVisible(on);
        activity_->setVisible(!on && !activityText_->text().isEmpty());
    });
    // The recording layer's events, on the GUI thread; a step that is gone hears none.
    connect(&events, &RecordingEvents::process, this, [this](const ProcessInfo& p) { session_.OnProcess(p); });
    connect(&events, &RecordingEvents::finalizing, this, [this] { session_.OnFinalize(); });
    connect(&events, &RecordingEvents::eraseDone, this, [this](const QString& e) { session_.OnEraseDone(Utf8(e)); });
    connect(&events, &RecordingEvents::burnDone, this, [this](const QString& e) { session_.OnBurnDone(Utf8(e)); });
    HideActivity();
}

CBurn::~CBurn() {
    // Work still running off the GUI thread uses the session: it ends (the Task waits for it) before the session
    // goes.
    qDeleteAll(findChildren<Task*>(QString(), Qt::FindDirectChildrenOnly));
    thumbnails_.reset();
    check_.reset();
}

void CBurn::Initialize() {
    details_->clear();
    Task::RunModal(this, QString::fromLatin1(SelectionTexts::kPleaseWait),
                   [this](std::stop_token, TaskProgress&) { session_.Load(); });
    session_.Opened();
}

void CBurn::reject() {
    if (BackButton()->isEnabled())
        StepFrame::reject();
}

QString CBurn::RequirementText() const {
    return requirement_->text();
}

QString CBurn::ActivityText() const {
    return activity_->isVisible() ? activityText_->text() : QString();
}

QStringList CBurn::Details() const {
    QStringList lines;
    for (int i = 0; i < details_->count(); ++i)
        lines << details_->item(i)->text();
    return lines;
}

void CBurn::ShowActivity(const std::string& text, bool resetProgress) {
    activityText_->setText(Qs(text));
    if (resetProgress)
        progress_->setValue(0);
    process_->clear();
    activity_->setVisible(!detailsButton_->isChecked());
}

void CBurn::HideActivity() {
    activityText_->clear();
    activity_->hide();
}

void CBurn::SetProgress(int percent) {
    progress_->setValue(percent);
}

void CBurn::ShowProcess(const ProcessInfo& progress) {
    activity_->setVisible(!detailsButton_->isChecked());
    process_->setText(QStringLiteral("%1 MB written").arg(progress.bytesWritten / 1e6, 0, 'f', 0));
}

void CBurn::EnableCreateDisc(bool enabled) {
    create_->setEnabled(enabled);
    if (enabled)
        create_->setDefault(true); // Enter makes the disc, for a person at the keyboard
}

void CBurn::EnableBack(bool enabled) {
    BackButton()->setEnabled(enabled);
}

void CBurn::EnableNext(bool enabled) {
    NextButton()->setEnabled(enabled);
    if (enabled)
        NextButton()->setDefault(true);
}

void CBurn::SetRequirement(const std::string& text) {
    requirement_->setText(Qs(text));
}

void CBurn::AddDetail(const std::string& line) {
    details_->addItem(Qs(line));
}

void CBurn::StartThumbnails() {
    // This disc's photo index thumbnails, off the GUI thread; the bar shows how many are made.
    auto made = std::make_shared<ThumbnailSet>();
    const std::vector<std::string> photos = DiscSetPlanner::SourcesOf(session_.Planner().DiscPhotos());
    const std::string folder = context_.paths.PhotoIndexFolder() + "/Thumbs";
    thumbnails_ = std::make_unique<Task>([made, photos, folder](std::stop_token stop, TaskProgress& progress) {
        *made = ThumbnailMaker::Make(photos, folder, stop, progress);
    });
    connect(thumbnails_.get(), &Task::progressed, this, [this](qint64 done, qint64 total) {
        if (total > 0)
            SetProgress(static_cast<int>(done * 100 / total));
    });
    connect(thumbnails_.get(), &Task::ended, this, [this, made](Task::Outcome) {
        // A photograph without a thumbnail still goes onto the disc: its page shows no picture.
        session_.ThumbnailsMade({made->names, made->widths, made->heights});
    });
    thumbnails_->Start();
}

void CBurn::RunOffGuiThread(std::function<void()> work, std::function<void(const std::string&)> then) {
    // Each piece of work is a Task of its own, let go once it has ended: `then` may start the next one.
    auto* task = new Task([work = std::move(work)](std::stop_token, TaskProgress&) { work(); }, this);
    connect(task, &Task::ended, this, [task, then = std::move(then)](Task::Outcome outcome) {
        const std::string error = outcome == Task::Outcome::Failed ? Utf8(task->ErrorText()) : std::string();
        task->deleteLater();
        then(error);
    });
    task->Start();
}

void CBurn::StartCheck(VerifyRequest request) {
    // The disc is read back on a worker thread; the bar and the text count the photographs checked.
    auto result = std::make_shared<int>(RecordingLibrary::kDiscUnreadable);
    auto check = std::make_shared<DiscCheck>();
    RecordingLibrary& recorder = recorder_;
    check_ = std::make_unique<Task>([&recorder, request, result, check](std::stop_token stop, TaskProgress& progress) {
        VerifyRequest mine = request;
        mine.stop = stop;
        mine.progress = [&progress](std::int64_t done, std::int64_t total) {
            progress.SetTotal(total);
            progress.SetDone(done);
        };
        *result = recorder.VerifyDisc(mine, *check);
    });
    connect(check_.get(), &Task::progressed, this,
            [this](qint64 done, qint64 total) { session_.OnCheckProgress(done, total); });
    connect(check_.get(), &Task::ended, this, [this, result, check](Task::Outcome outcome) {
        stopCheck_->hide();
        const int code = outcome == Task::Outcome::Cancelled ? int(RecordingLibrary::kVerifyCancelled)
                         : outcome == Task::Outcome::Failed  ? int(RecordingLibrary::kDiscUnreadable)
                                                             : *result;
        if (outcome == Task::Outcome::Failed)
            check->error = Utf8(check_->ErrorText());
        session_.OnCheckDone(code, *check);
    });
    stopCheck_->show();
    stopCheck_->setFocus();
    check_->Start();
}

void CBurn::FinishSoon() {
    QTimer::singleShot(100, this, [this] { accept(); });
}
