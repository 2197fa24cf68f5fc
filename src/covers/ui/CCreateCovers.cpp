#include "covers/ui/CCreateCovers.h"

CCreateCovers::CCreateCovers(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CCreateCovers"));
    SetTitle(QStringLiteral("Step [X].\n\nPrint a photo index for your cd or dvd case(s)."));
    SetMessage(QStringLiteral("Print an insert for your disc case, then click Next to finish."));
}
