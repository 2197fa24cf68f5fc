#pragma once

#include "base/AppPaths.h"
#include "base/FolderBrowser.h"
#include "base/HelpService.h"
#include "base/MessageService.h"
#include "wizard/WizardMembers.h"

// What every step reaches: where files live, the user-facing services, and the members shared with the driver.
struct WizardContext {
    const AppPaths& paths;
    MessageService& messages;
    HelpService& help;
    FolderBrowser& folders;
    WizardMembers& members;

    std::string SettingsFile() const { return paths.SettingsFile(); }
};
