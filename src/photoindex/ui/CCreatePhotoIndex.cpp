#include "photoindex/ui/CCreatePhotoIndex.h"

CCreatePhotoIndex::CCreatePhotoIndex(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CCreatePhotoIndex"));
    SetTitle(QStringLiteral("Step [X].\n\nWould you like a web style photo index included on your backup disc?"));
    SetMessage(QStringLiteral("A photo index lets you browse your photographs on the disc with a web browser."));
}
