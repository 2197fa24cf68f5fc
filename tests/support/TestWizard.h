#pragma once

#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/SettingsFile.h"
#include "stepkit/WizardContext.h"
#include "stepkit/WizardIcons.h"

#include "support/ScriptedMessages.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

// Everything a step needs, scripted: a fresh data folder with a first-run settings file, message boxes, the help
// page, the folder chooser and the recording library, and Orvanel's own icons.
struct TestWizard {
    TempDir dir;
    AppPaths paths = AppPaths(dir / "orvanel", ORVANEL_RESOURCES, dir / "orvanel");
    ScriptedMessages messages;
    CountingHelp help;
    ScriptedFolderBrowser folders;
    SimulatedRecordingLibrary recorder;
    WizardMembers members;
    WizardContext context{paths, messages, help, folders, members};

    TestWizard() {
        SetWizardIconFolder(QStringLiteral(ORVANEL_RESOURCES "/icons"));
        paths.EnsureDataFolder();
        EXPECT_TRUE(SettingsFile(paths.SettingsFile()).EnsureExists());
        recorder.Initialize();
    }
    void Set(const char* key, const std::string& value) {
        IniFile::SetValue(key, value, "Settings", paths.SettingsFile());
    }
    std::string Get(const char* key) const { return IniFile::GetValue(key, "Settings", paths.SettingsFile()); }
};
