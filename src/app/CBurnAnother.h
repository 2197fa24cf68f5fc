#pragma once

#include "stepkit/StepFrame.h"

// The done step: make another copy, print a case cover, or leave.
class CBurnAnother : public StepFrame {
    Q_OBJECT
public:
    explicit CBurnAnother(WizardContext& context, QWidget* parent = nullptr);

protected:
    void Initialize() override;
};
