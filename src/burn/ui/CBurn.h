#pragma once

#include "stepkit/StepFrame.h"

class CBurn : public StepFrame {
    Q_OBJECT
public:
    explicit CBurn(WizardContext& context, QWidget* parent = nullptr);
};
