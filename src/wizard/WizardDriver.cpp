/*
 * Runs the wizard by calling Step until it returns Exit; an id with no row in the table also ends
 * the run.
 */
#include "wizard/WizardDriver.h"

void WizardDriver::Run(StepId start) {
    StepId step = start;
    while (step != StepId::Exit)
        step = Step(step);
}

StepId WizardDriver::Step(StepId id) {
    const StepRow* row = FindStep(table_, id);
    if (!row)
        return StepId::Exit;
    WizardFlow flow{run_, settings_, steps_};
    if (row->before)
        row->before(flow);
    // The number is worked out after before has run, so a hand-over can change what the counts
    // rules read.
    const StepResult result = steps_.ShowStep(id, StepNumber(id));
    if (row->after)
        row->after(flow, result);
    return (result == StepResult::Ok ? row->ok : row->back).To(flow);
}
