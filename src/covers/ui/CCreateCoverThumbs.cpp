/*
 * A wizard step page that sets only its object name, title and message, with no controls or
 * behaviour of its own.
 */
#include "covers/ui/CCreateCoverThumbs.h"

CCreateCoverThumbs::CCreateCoverThumbs(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CCreateCoverThumbs"));
    SetTitle(QStringLiteral("Preparing your cover images..."));
    SetMessage(QStringLiteral("Orvanel is preparing the pictures for your disc case."));
}
