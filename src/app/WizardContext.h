#pragma once

#include "app/AppPaths.h"
#include "app/FolderBrowser.h"
#include "app/HelpService.h"
#include "app/MessageService.h"
#include "app/WizardMembers.h"
#include "burn/RecordingLibrary.h"

// What every step reaches: where files live, the user-facing services, and the members shared with the driver.
struct WizardContext {
    const AppPaths& paths;
    MessageService& messages;
    HelpService& help;
    FolderBrowser& folders;
    RecordingLibrary& recorder;
    WizardMembers& members;

    std::string SettingsFile() const { return paths.SettingsFile(); }
};
