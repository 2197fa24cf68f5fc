#include "burn/ui/CBurn.h"

CBurn::CBurn(WizardContext& context, RecordingLibrary& recorder, RecordingEvents& events, QWidget* parent)
    : StepFrame(context, parent), recorder_(recorder), events_(events) {
    setObjectName(QStringLiteral("CBurn"));
    SetTitle(QStringLiteral("Step [X].\n\nYou are now ready to create your backup."));
    SetMessage(QStringLiteral("Insert a blank disc, then click Next to create your backup."));
}
