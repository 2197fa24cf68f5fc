#pragma once

#include "wizard/WizardMembers.h"
#include "wizard/WizardSteps.h"

#include <string>

// The wizard's state machine: shows one modal step at a time and picks the next step from the step's result and
// the flags the steps leave in WizardMembers. States carry the numbers of their steps.
class WizardDriver {
public:
    enum State {
        kWelcome = 102,
        kBurn = 103,
        kDrive = 104,
        kFolder = 105,
        kBackupType = 106,
        kPhotoIndex = 107,
        kCovers = 108,
        kDone = 109,
        kExit = 110,
        kCoverImages = 111,
    };
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    WizardDriver(WizardSteps& steps, WizardMembers& members) : steps_(steps), members_(members) {}

    // Runs from `start` until the exit state.
    void Run(int start = kWelcome);
    // Shows the step of `state` and returns the state that follows.
    int Step(int state);
    // The step number text shown by the step of `state` ("" for the welcome and the cover-image step): each step
    // counts among the steps actually shown, the welcome not counted.
    std::string StepNumber(int state) const;

private:
    int AfterPhotoIndexBack();

    WizardSteps& steps_;
    WizardMembers& members_;
};
