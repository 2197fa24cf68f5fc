/*
 * Builds the burn page and connects it to the disc-set runner. The runner calls back through the
 * view methods below to set texts, progress, buttons and the details list. Button clicks and the
 * recording layer's events are passed on to the runner. Initialize loads the session behind a
 * modal please-wait box and then tells it the page is open. The destructor waits for running jobs
 * before any member is destroyed.
 */
#include "burn/ui/CBurn.h"

#include "base/TextReplace.h"
#include "burn/core/BurnTexts.h"
#include "catalogue/core/SelectionTexts.h"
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
      session_(recorder, context.messages, context.clock, *this, jobs_, context.run, context.paths, &pages_) {
    setObjectName(QStringLiteral("CBurn"));
    SetTitle(QString::fromUtf8(BurnTexts::kTitle));
    SetMessage(QString::fromUtf8(BurnTexts::kInstruction));

    requirement_ = new QLabel(this);
    requirement_->setObjectName(QStringLiteral("requirementText"));
    requirement_->setWordWrap(true);
    QFont bold = requirement_->font();
    bold.setBold(true);
    requirement_->setFont(bold);

    // The leading "&" makes the text's first letter the keyboard mnemonic.
    create_ = new QPushButton(QStringLiteral("&") + QString::fromUtf8(BurnTexts::kCreateDisc), this);
    create_->setObjectName(QStringLiteral("createDiscButton"));
    // Not auto-default, so focus alone does not make Enter press it; EnableCreateDisc makes it the
    // default only while it is on.
    create_->setAutoDefault(false);
    detailsButton_ = new QPushButton(QStringLiteral("&Details"), this);
    detailsButton_->setObjectName(QStringLiteral("detailsButton"));
    // Checkable, so its toggled state drives whether the details list is shown.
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
    progress_->setAccessibleName(QStringLiteral("Progress"));
    // The runner's SetProgress calls pass a percent, so the bar runs from 0 to 100.
    progress_->setRange(0, 100);
    process_ = new QLabel(activity_);
    process_->setObjectName(QStringLiteral("processText"));
    stopCheck_ = new QPushButton(QStringLiteral("S&top Checking"), activity_);
    stopCheck_->setObjectName(QStringLiteral("stopCheckButton"));
    stopCheck_->setAutoDefault(false);
    // Hidden until the runner calls ShowStopCheck(true).
    stopCheck_->hide();
    auto* processRow = new QHBoxLayout;
    processRow->addWidget(process_, 1);
    processRow->addWidget(stopCheck_);
    activityLayout->addWidget(activityText_);
    activityLayout->addWidget(progress_);
    activityLayout->addLayout(processRow);

    details_ = new QListWidget(this);
    details_->setObjectName(QStringLiteral("detailsList"));
    details_->setAccessibleName(QStringLiteral("Details"));
    // Stays hidden until the Details button is checked.
    details_->hide();

    Body()->addLayout(row);
    Body()->addWidget(activity_);
    Body()->addWidget(details_, 1);
    Body()->addStretch(1);

    connect(create_, &QPushButton::clicked, this, [this] { session_.CreateDisc(); });
    connect(stopCheck_, &QPushButton::clicked, this, [this] {
        // Turned off at once so a second click cannot ask again; ShowStopCheck turns it back on.
        stopCheck_->setEnabled(false);
        session_.StopCheck();
    });
    // The details open under what is happening: the progress and the Stop Checking button stay in sight.
    connect(detailsButton_, &QPushButton::toggled, this, [this](bool on) { details_->setVisible(on); });
    // The recording layer's events, on the GUI thread; a step that is gone hears none.
    connect(&events, &RecordingEvents::process, this, [this](const ProcessInfo& p) { session_.OnProcess(p); });
    connect(&events, &RecordingEvents::finalizing, this, [this] { session_.OnFinalize(); });
    connect(&events, &RecordingEvents::eraseDone, this, [this](const QString& e) { session_.OnEraseDone(Utf8(e)); });
    connect(&events, &RecordingEvents::burnDone, this, [this](const QString& e) { session_.OnBurnDone(Utf8(e)); });
    // The activity box starts empty and hidden; ShowActivity or ShowProcess shows it.
    HideActivity();
}

CBurn::~CBurn() {
    // Work still running off the GUI thread uses the session: it ends (the jobs wait for it) before the session
    // goes.
    jobs_.StopAndWait();
}

void CBurn::Initialize() {
    // Cleared on each entry to the step, so lines from an earlier visit do not remain.
    details_->clear();
    // The lambda ignores the stop token and progress it is given; it only calls Load.
    Task::RunModal(this, QString::fromLatin1(SelectionTexts::kPleaseWait),
                   [this](std::stop_token, TaskProgress&) { session_.Load(); });
    // Runs once the load has finished, so the session opens on loaded data.
    session_.Opened();
}

void CBurn::reject() {
    // While Back is usable, Escape and close behave exactly like the base step's reject.
    if (BackButton()->isEnabled()) {
        StepFrame::reject();
        return;
    }
    // Escape or the window's close while a disc is written: asked first, as stopping loses that disc.
    if (session_.Writing() &&
        context_.messages.AskYesNo(ReplaceAll(BurnTexts::kStopWriting, "[CURRENTDISC]",
                                              std::to_string(session_.DiscNumber() + 1)),
                                   MessageService::Icon::Question))
        session_.StopWriting();
}

QString CBurn::RequirementText() const {
    return requirement_->text();
}

QString CBurn::ActivityText() const {
    // Empty whenever the box is not visible, which includes the page itself being hidden.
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
    // Each new activity clears the old "MB written" line.
    process_->clear();
    activity_->show();
}

void CBurn::HideActivity() {
    activityText_->clear();
    activity_->hide();
}

void CBurn::SetProgress(int percent) {
    progress_->setValue(percent);
}

void CBurn::ShowProcess(const ProcessInfo& progress) {
    activity_->show();
    // Decimal megabytes with no decimals, e.g. 2,400,000 bytes gives "2 MB written".
    process_->setText(QStringLiteral("%1 MB written").arg(progress.bytesWritten / 1e6, 0, 'f', 0));
}

void CBurn::EnableCreateDisc(bool enabled) {
    // A button that is turned off loses the focus to the next one (Help); it gets it back when it is on again, so
    // that a person at the keyboard finds it where they left it.
    if (!enabled && create_->hasFocus())
        createHadFocus_ = true;
    create_->setEnabled(enabled);
    if (enabled) {
        create_->setDefault(true); // Enter makes the disc, for a person at the keyboard
        // The focus goes back only if it was taken away when the button was turned off.
        if (createHadFocus_)
            create_->setFocus(Qt::OtherFocusReason);
        // Cleared on every enable, so an old flag cannot move the focus later.
        createHadFocus_ = false;
    }
}

void CBurn::EnableBack(bool enabled) {
    BackButton()->setEnabled(enabled);
}

void CBurn::EnableNext(bool enabled) {
    NextButton()->setEnabled(enabled);
    // Once Next is usable, Enter moves on.
    if (enabled)
        NextButton()->setDefault(true);
}

void CBurn::SetRequirement(const std::string& text) {
    requirement_->setText(Qs(text));
}

void CBurn::ShowInstruction(const std::string& text) {
    SetMessage(Qs(text));
}

void CBurn::AddDetail(const std::string& line) {
    details_->addItem(Qs(line));
}

void CBurn::ShowStopCheck(bool shown) {
    // Turned back on every time, which undoes the disable made by a click.
    stopCheck_->setEnabled(true);
    stopCheck_->setVisible(shown);
    if (shown)
        stopCheck_->setFocus();
}

void CBurn::FinishSoon() {
    // accept runs from the event loop 100 ms later, not inside the runner's call; because the
    // timer is tied to this page, nothing runs if the page is gone.
    QTimer::singleShot(100, this, [this] { accept(); });
}
