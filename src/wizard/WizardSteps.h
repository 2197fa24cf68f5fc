#pragma once

#include "wizard/StepResult.h"

#include <string>

enum class StepId;

// What the wizard driver asks of the application around the steps. The application implements it over the steps
// it made from the table; tests implement it with scripted results.
class WizardSteps {
public:
    virtual ~WizardSteps() = default;

    // Shows the step `id` modally, with its step number text ("" for the steps that have none).
    virtual StepResult ShowStep(StepId id, const std::string& stepNumber) = 0;

    // Runs when the designated folder step closed (whatever its result); returns whether the designated folder
    // changed (and the history was reset).
    virtual bool FolderChangeReset() = 0;
};
