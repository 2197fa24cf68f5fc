#pragma once

#include "wizard/StepResult.h"

#include <string>

// One step of the wizard, whatever kind of window shows it. A step object is made once and run as often as the
// user comes back to it, so what it holds survives going back and forth.
class WizardStep {
public:
    virtual ~WizardStep() = default;
    // Shows the step modally with its step number text ("" for steps that show none) and returns how it ended.
    virtual StepResult RunStep(const std::string& stepNumber) = 0;
};
