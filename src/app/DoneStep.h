#pragma once

#include "stepkit/StepFrame.h"

// The done step: make another copy, print a case cover, or leave.
class DoneStep : public StepFrame {
    Q_OBJECT
public:
    explicit DoneStep(WizardContext& context, QWidget* parent = nullptr);

protected:
    void Initialize() override;
};
