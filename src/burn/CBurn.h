/*
 * Declares the burn wizard step, a StepFrame built on the shared WizardContext.
 */
#pragma once

#include "app/StepFrame.h"

class CBurn : public StepFrame {
    Q_OBJECT
public:
    explicit CBurn(WizardContext& context, QWidget* parent = nullptr);
};
