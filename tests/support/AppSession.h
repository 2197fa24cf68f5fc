#pragma once

#include "base/AppPaths.h"
#include "support/CountingLauncher.h"
#include "support/FixedClock.h"
#include "support/ScriptedFolderBrowser.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

// What a whole run of the application is given in a test: a data folder of its own, scripted answers and folder
// choices, a fixed day (1 February 2027) and the simulated recording layer.
struct AppSession {
    TempDir dir;
    AppPaths paths = AppPaths::InFolder(dir / "orvanel");
    ScriptedMessages messages;
    CountingLauncher help;
    FixedClock clock{{1, 2, 2027}};
    ScriptedFolderBrowser folders;
    SimulatedRecordingLibrary recorder;
};
