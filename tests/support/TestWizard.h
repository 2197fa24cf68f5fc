#pragma once

#include "base/AppPaths.h"
#include "base/SettingsFile.h"
#include "stepkit/WizardContext.h"
#include "stepkit/WizardIcons.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

// Everything a step needs, scripted: a fresh data folder with a first-run settings file, message boxes, the help
// page, the folder chooser and the recording library, and Orvanel's own icons.
struct TestWizard {
    TempDir dir;
    AppPaths paths = AppPaths(dir / "orvanel", ORVANEL_RESOURCES, dir / "orvanel");
    ScriptedMessages messages;
    CountingLauncher help;
    ScriptedFolderBrowser folders;
    FixedClock clock{{1, 2, 2027}};
    SimulatedRecordingLibrary recorder;
    BackupRun run;
    WizardContext context{paths, messages, help, folders, clock, run};

    TestWizard() {
        SetWizardIconFolder(QStringLiteral(ORVANEL_RESOURCES "/icons"));
        EXPECT_TRUE(paths.EnsureDataFolder());
        EXPECT_TRUE(SettingsFile(paths.SettingsFile()).EnsureExists());
        recorder.Initialize();
    }
    void Set(const char* key, const std::string& value) { EXPECT_TRUE(context.settings.Set(key, value)); }
    std::string Get(const char* key) const { return context.settings.Get(key); }
};
