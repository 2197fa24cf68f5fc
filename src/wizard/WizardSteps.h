#pragma once

#include "wizard/StepResult.h"

#include <string>

// What the wizard driver asks of the application around the steps. The application implements it over its table
// of steps; tests implement it with scripted results.
class WizardSteps {
public:
    virtual ~WizardSteps() = default;

    // Shows the step of `state` modally, with its step number text ("" for the steps that have none).
    virtual StepResult ShowStep(int state, const std::string& stepNumber) = 0;

    // Runs when the designated folder step closed (whatever its result); returns whether the designated folder
    // changed (and the history was reset).
    virtual bool FolderChangeReset() = 0;
    // Appends the pending list to the backup history.
    virtual void CommitPending() = 0;
};
