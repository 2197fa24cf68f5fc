/*
 * Builds the dialog every step shares and drives each showing. RunStep stores the step number,
 * refreshes the title and clears any earlier immediate result. It then lets the subclass
 * Initialize, and either returns that result without showing or fixes the button row's tab order
 * and runs the dialog modally. The title keeps its "[X]" placeholder in title_, and the label and
 * accessible name are redrawn whenever the title or the number changes.
 */
#include "stepkit/StepFrame.h"

#include "controls/CTransparentStatic.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

StepFrame::StepFrame(WizardContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setWindowTitle(QStringLiteral("Orvanel"));
    // No system menu or close box: the step's buttons and Escape are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(500, 430);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setMinimumHeight(kTitleBandHeight); // taller when a long title wraps
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    bandPalette.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(bandPalette);
    titleLabel_ = new CTransparentStatic(band);
    titleLabel_->setObjectName(QStringLiteral("title"));
    titleLabel_->setFont(TitleFont());
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleLabel_->setWordWrap(true); // a long title wraps inside the band instead of being cut at its edge
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(11, 8, 9, 4);
    bandLayout->addWidget(titleLabel_);
    outer->addWidget(band);
    outer->addWidget(EtchedLine(this));

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(16, 12, 16, 8);
    middle->setSpacing(10);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("messages"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    middle->addWidget(message_);
    body_ = new QVBoxLayout;
    middle->addLayout(body_, 1);
    outer->addLayout(middle, 1);
    outer->addWidget(EtchedLine(this));

    auto* row = buttonRow_ = new QHBoxLayout;
    row->setContentsMargins(10, 6, 10, 8);
    help_ = MakeNavigationButton(this, QStringLiteral("helpButton"), QStringLiteral("&Help"), WizardIcon::Help);
    back_ = MakeNavigationButton(this, QStringLiteral("backButton"), QStringLiteral("&Back"), WizardIcon::Back);
    next_ = MakeNavigationButton(this, QStringLiteral("nextButton"), QStringLiteral("&Next"), WizardIcon::Next);
    row->addWidget(help_);
    row->addStretch(1);
    row->addWidget(back_);
    row->addWidget(next_);
    outer->addLayout(row);

    // Next is the default, so Enter goes through OnNext; Escape is handled by QDialog and calls
    // reject directly, not OnBack.
    next_->setDefault(true);
    connect(help_, &QPushButton::clicked, this, [this] { context_.launcher.OpenHelp(); });
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
    // F1 works anywhere in the step, as the Help button does.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { context_.launcher.OpenHelp(); });
}

StepResult StepFrame::RunStep(const std::string& stepNumber) {
    stepNumber_ = stepNumber;
    UpdateTitle();
    // Cleared each time, because the step object lives across showings and a result set during an
    // earlier one must not end this one.
    immediateResult_.reset();
    Initialize();
    if (immediateResult_)
        return *immediateResult_;
    // Done after Initialize, which may have added controls or row buttons.
    OrderButtonRow();
    // Accepted (Next by default) gives Ok; reject, from Back or Escape, gives Cancel.
    return exec() == QDialog::Accepted ? StepResult::Ok : StepResult::Cancel;
}

void StepFrame::OrderButtonRow() {
    // The row's buttons were made before the step's own controls, and a step may have put one of its own between
    // them: Tab would reach them first, or out of their order on the screen.
    QWidget* previous = nullptr;
    // Walks the row left to right, chaining each widget after the one before; the stretch has no
    // widget and is skipped.
    for (int i = 0; i < buttonRow_->count(); ++i) {
        QWidget* button = buttonRow_->itemAt(i)->widget();
        if (!button)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

void StepFrame::SetTitle(const QString& title) {
    title_ = title;
    UpdateTitle();
}

void StepFrame::UpdateTitle() {
    QString text = title_;
    // Every "[X]" is replaced: "Step [X]." with number "2" becomes "Step 2.".
    text.replace(QStringLiteral("[X]"), QString::fromStdString(stepNumber_));
    titleLabel_->setText(text);
    // The accessible name is refreshed as well, so it follows both the number and the title.
    setAccessibleName(AccessibleWindowName(windowTitle(), text));
}

QString StepFrame::AccessibleWindowName(const QString& caption, const QString& title) {
    // simplified turns line breaks and runs of spaces into single spaces, so "Step 2.\n\nDone!"
    // becomes "Step 2. Done!"; a blank title leaves just the caption.
    const QString shown = title.simplified();
    return shown.isEmpty() ? caption : caption + QStringLiteral(": ") + shown;
}

void StepFrame::SetMessage(const QString& text) {
    message_->setText(text);
}

QString StepFrame::TitleText() const {
    return titleLabel_->text();
}

QString StepFrame::MessageText() const {
    return message_->text();
}
