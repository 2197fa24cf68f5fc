#pragma once

#include "base/SettingsFile.h"
#include "wizard/BackupRun.h"
#include "wizard/WizardSteps.h"

#include <string>

// The wizard's state machine: shows one modal step at a time and picks the next step from the step's result and
// the flags the steps leave in the run. States carry the numbers of their steps.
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

    WizardDriver(WizardSteps& steps, BackupRun& run, SettingsFile settings)
        : steps_(steps), run_(run), settings_(std::move(settings)) {}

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
    BackupRun& run_;
    SettingsFile settings_;
};
