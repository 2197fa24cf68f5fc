/*
 * Declares a wizard step built on the shared wizard context.
 */
#pragma once

#include "stepkit/StepFrame.h"

class CCreateCoverThumbs : public StepFrame {
    Q_OBJECT
public:
    explicit CCreateCoverThumbs(WizardContext& context, QWidget* parent = nullptr);
};
