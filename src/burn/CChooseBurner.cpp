/*
 * Sets up the step for choosing the writer drive with its object name, its title and the message
 * it shows.
 */
#include "burn/CChooseBurner.h"

CChooseBurner::CChooseBurner(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CChooseBurner"));
    SetTitle(QStringLiteral("Step [X].\n\nChoose which drive you wish to use to create your backup."));
    SetMessage(QStringLiteral("Choose the drive that will write your backup disc."));
}
