#include "catalogue/ui/CChooseBackupType.h"

#include "base/SettingsFile.h"
#include "catalogue/core/SelectionTexts.h"
#include "catalogue/ui/PendingListTask.h"
#include "stepkit/UiText.h"

#include <QRadioButton>
#include <QVBoxLayout>

CChooseBackupType::CChooseBackupType(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CChooseBackupType"));
    SetTitle(QStringLiteral("Step [X].\n\nWhich files would you like to include in this backup?"));
    all_ = new QRadioButton(QStringLiteral("Backup all my digital photographs - including all new ones."), this);
    all_->setObjectName(QStringLiteral("allFilesChoice"));
    onlyNew_ = new QRadioButton(QStringLiteral("Only backup the new photograph(s)."), this);
    onlyNew_->setObjectName(QStringLiteral("onlyNewChoice"));
    Body()->addSpacing(8);
    Body()->addWidget(all_);
    Body()->addWidget(onlyNew_);
    Body()->addStretch(1);
    connect(all_, &QRadioButton::clicked, this, [this] { context_.run.backupType = "1"; });
    connect(onlyNew_, &QRadioButton::clicked, this, [this] { context_.run.backupType = "2"; });
}

void CChooseBackupType::Initialize() {
    const std::string lastDate = context_.settings.LastBackupDate();
    const std::string lastBackup = context_.settings.LastBackup();
    BackupRun& m = context_.run;
    const bool shown = SelectionTexts::BackupTypeStepIsShown(m.backupType, lastBackup, lastDate, m.folderChanged);
    const auto listed = PendingListTask::Run(this, context_, shown);
    const auto step =
        SelectionTexts::ForBackupTypeStep(m.backupType, lastBackup, lastDate, m.folderChanged, listed.newPhotos);

    m.typeStepSkipped = false;
    m.backupType = step.backupType;
    SetTitle(Qs(step.title));
    SetMessage(Qs(step.explanation));
    all_->setChecked(!step.onlyNewChecked);
    onlyNew_->setChecked(step.onlyNewChecked);
    onlyNew_->setEnabled(step.onlyNewEnabled);
    all_->setVisible(step.showChoices);
    onlyNew_->setVisible(step.showChoices);
    if (step.closeAtOnce) {
        m.typeStepSkipped = true;
        FinishWithoutShowing(StepResult::Ok);
    }
}
