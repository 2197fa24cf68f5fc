/*
 * Runs the backup-type step. List re-lists the designated folder through PendingListTask, asks
 * SelectionTexts whether the step is shown and what it says, and copies the answer onto the title,
 * the message and the two radio buttons. Initialize and OnNext both go through List, whose true
 * result means the step closes without being shown. folderMissing_ carries List's finding to
 * OnNext, which accepts at once when the folder was there, and otherwise lists again before
 * refusing. The radio buttons write the chosen type straight into the shared run.
 */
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
    all_ = new QRadioButton(QStringLiteral("Backup &all my digital photographs - including all new ones."), this);
    all_->setObjectName(QStringLiteral("allFilesChoice"));
    onlyNew_ = new QRadioButton(QStringLiteral("&Only backup the new photograph(s)."), this);
    onlyNew_->setObjectName(QStringLiteral("onlyNewChoice"));
    Body()->addSpacing(8);
    Body()->addWidget(all_);
    Body()->addWidget(onlyNew_);
    Body()->addStretch(1);
    // Only a click by the user writes the type from here; List checks the buttons with setChecked,
    // which emits no clicked signal, and assigns the run's type itself.
    connect(all_, &QRadioButton::clicked, this, [this] { context_.run.backupType = BackupType::All; });
    connect(onlyNew_, &QRadioButton::clicked, this, [this] { context_.run.backupType = BackupType::OnlyNew; });
}

void CChooseBackupType::Initialize() {
    if (List())
        FinishWithoutShowing(StepResult::Ok);
}

void CChooseBackupType::OnNext() {
    if (!folderMissing_) {
        accept();
        return;
    }
    // The disk may have been connected meanwhile: then the step shows the choices for what it finds there.
    const std::string folder = context_.settings.ImageFolder();
    if (List())
        accept();
    else if (folderMissing_)
        context_.messages.Inform(SelectionTexts::MissingFolderRefusalOnTypeStep(folder));
}

bool CChooseBackupType::List() {
    const std::string lastDate = context_.settings.LastBackupDate();
    const std::optional<BackupType> lastBackup = context_.settings.LastBackup();
    BackupRun& m = context_.run;
    // Decided before listing so that the new-photograph count is made only when the step will
    // actually be shown.
    const bool shown = SelectionTexts::BackupTypeStepIsShown(m.backupType, lastBackup, lastDate, m.folderChanged);
    const auto listed = PendingListTask::Run(this, context_, shown);
    folderMissing_ = listed.folderMissing;
    // Without the folder nothing was counted: neither the choices nor a count are shown.
    const auto step = folderMissing_ ? SelectionTexts::ForBackupTypeStepWithoutFolder(context_.settings.ImageFolder())
                                     : SelectionTexts::ForBackupTypeStep(m.backupType, lastBackup, lastDate,
                                                                         m.folderChanged, listed.newPhotos,
                                                                         listed.changedPhotos);

    m.typeStepSkipped = false;
    // With the folder missing, the run keeps whatever type it had, matching
    // ForBackupTypeStepWithoutFolder.
    if (!folderMissing_)
        m.backupType = step.backupType;
    // The label follows the count: with 3 new photographs of which 1 changed, it speaks of new or
    // changed ones; with 0 changed, of new ones only.
    onlyNew_->setText(listed.changedPhotos > 0 ? QStringLiteral("&Only backup the new or changed photograph(s).")
                                               : QStringLiteral("&Only backup the new photograph(s)."));
    SetTitle(Qs(step.title));
    SetMessage(Qs(step.explanation));
    // The pair gets opposite checks, so exactly one is checked whatever the buttons showed before.
    all_->setChecked(!step.onlyNewChecked);
    onlyNew_->setChecked(step.onlyNewChecked);
    onlyNew_->setEnabled(step.onlyNewEnabled);
    all_->setVisible(step.showChoices);
    onlyNew_->setVisible(step.showChoices);
    m.typeStepSkipped = step.closeAtOnce;
    return step.closeAtOnce;
}
