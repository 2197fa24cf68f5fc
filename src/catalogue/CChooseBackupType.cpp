/*
 * Sets the title and message of the backup-type step; it adds no widgets here.
 */
#include "catalogue/CChooseBackupType.h"

CChooseBackupType::CChooseBackupType(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CChooseBackupType"));
    SetTitle(QStringLiteral("Step [X].\n\nWhich files would you like to include in this backup?"));
    SetMessage(QStringLiteral("Choose which of your digital photographs to include in this backup."));
}
