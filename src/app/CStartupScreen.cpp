/*
 * Builds the welcome dialog: a banner painted over the top 80 pixels, a welcome text, two choices
 * of way, a website link and a version line beside Next. Next is the only exit. OnNext stores the
 * chosen path in the wizard context, then starts the recording layer through DriveSelection. It
 * accepts the dialog when that succeeds and rejects it when it fails. Closing from the window and
 * Escape are both swallowed, so exec() in RunStep returns only through OnNext.
 */
#include "app/CStartupScreen.h"

#include "base/Vendor.h"
#include "burn/core/DriveSelection.h"
#include "burn/ui/LayerRunner.h"
#include "controls/ImageButton.h"
#include "stepkit/LinkButton.h"
#include "stepkit/StepFrame.h"
#include "stepkit/WizardIcons.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CStartupScreen::CStartupScreen(WizardContext& context, RecordingLibrary& recorder, QWidget* parent)
    : QDialog(parent), context_(context), recorder_(recorder) {
    setObjectName(QStringLiteral("CStartupScreen"));
    setWindowTitle(QStringLiteral("Orvanel"));
    setAccessibleName(StepFrame::AccessibleWindowName(windowTitle(), QStringLiteral("Welcome")));
    // CustomizeWindowHint with only the title hint leaves a title bar without close, minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(500, 430);

    auto* layout = new QVBoxLayout(this);
    // The top margin of 100 pixels keeps the widgets clear of the 80-pixel banner drawn in
    // paintEvent, with 20 pixels to spare.
    layout->setContentsMargins(24, 100, 24, 10);

    QFont welcomeFont(QStringLiteral("Verdana"));
    welcomeFont.setPixelSize(16);
    welcomeFont.setBold(true);
    auto* welcome = new QLabel(this);
    welcome->setObjectName(QStringLiteral("welcomeText"));
    welcome->setFont(welcomeFont);
    welcome->setWordWrap(true);
    welcome->setStyleSheet(QStringLiteral("color: #666666;"));
    welcome->setText(QStringLiteral("Welcome to Orvanel.\n\nVisit our web site for news, special offers and updates."
                                    "\n\nChoose what to do and click 'Next' to continue."));
    // A stretch of 1 gives the welcome text all spare height, so the choices, link and Next row
    // sit at the bottom.
    layout->addWidget(welcome, 1);

    backup_ = new QRadioButton(QStringLiteral("&Back up my photographs"), this);
    backup_->setObjectName(QStringLiteral("backupChoice"));
    // Both radio buttons share this dialog as parent, so Qt makes them exclusive; backup starts
    // checked, so one choice is always set.
    backup_->setChecked(true);
    restore_ = new QRadioButton(QStringLiteral("&Check or restore from my backup discs"), this);
    restore_->setObjectName(QStringLiteral("restoreChoice"));
    layout->addWidget(backup_);
    layout->addWidget(restore_);
    layout->addSpacing(8);

    auto* link = new LinkButton(QStringLiteral("Visit our website at %1").arg(QLatin1String(kApplicationUrl)),
                                QLatin1String(kApplicationUrl), this);
    link->setObjectName(QStringLiteral("websiteLink"));
    layout->addWidget(link, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    auto* version = new QLabel(QStringLiteral("Version %1 Orvanel photo backup").arg(QLatin1String(kVersion)), this);
    version->setObjectName(QStringLiteral("versionText"));
    row->addWidget(version, 1, Qt::AlignBottom);
    next_ = MakeNavigationButton(this, QStringLiteral("nextButton"), QStringLiteral("&Next"), WizardIcon::Next);
    QFont buttonFont(QStringLiteral("Verdana"));
    buttonFont.setPixelSize(13);
    buttonFont.setBold(true);
    next_->setFont(buttonFont);
    next_->setDefault(true);
    row->addWidget(next_);
    layout->addLayout(row);

    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
}

// The step number is ignored; exec() blocks until OnNext accepts or rejects, because close and
// Escape do nothing.
StepResult CStartupScreen::RunStep(const std::string&) {
    return exec() == QDialog::Accepted ? StepResult::Ok : StepResult::Cancel;
}

void CStartupScreen::OnNext() {
    // The path is stored before the library starts, so it is set whether the start succeeds or
    // not.
    context_.run.path = restore_->isChecked() ? WizardPath::Restore : WizardPath::Backup;
    // The recording layer starts here; without a writer Orvanel cannot make a backup and ends.
    if (DriveSelection(recorder_, context_.messages).StartLibrary(LayerRunner(this)))
        accept();
    else
        QDialog::done(QDialog::Rejected);
}

void CStartupScreen::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the dialog open when the window system asks to close it.
    event->ignore();
}

void CStartupScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole dialog is filled white first, so only the banner band differs from the background
    // the widgets sit on.
    painter.fillRect(rect(), Qt::white);
    // The banner: Orvanel's name over a band of blue.
    const QRect banner(0, 0, width(), 80);
    QLinearGradient gradient(banner.topLeft(), banner.topRight());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    painter.fillRect(banner, gradient);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The 24-pixel inset lines the name up with the layout's left margin.
    painter.drawText(banner.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Orvanel"));
}
