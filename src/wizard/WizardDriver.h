#pragma once

#include "base/SettingsFile.h"
#include "wizard/BackupRun.h"
#include "wizard/StepTable.h"
#include "wizard/WizardSteps.h"

#include <string>

// The wizard's state machine over a table of steps: shows one modal step at a time and follows the step's row to
// the next one, from the step's result and what the steps left in the run.
class WizardDriver {
public:
    WizardDriver(StepTable table, WizardSteps& steps, BackupRun& run, SettingsFile settings)
        : table_(table), steps_(steps), run_(run), settings_(std::move(settings)) {}

    // Runs from `start` until the exit.
    void Run(StepId start = StepId::Welcome);
    // Shows the step `id` and returns the step that follows.
    StepId Step(StepId id);
    // The step number text the step `id` shows in this run ("" for a step that shows none).
    std::string StepNumber(StepId id) const { return ::StepNumber(table_, id, run_); }

private:
    StepTable table_;
    WizardSteps& steps_;
    BackupRun& run_;
    SettingsFile settings_;
};
