#pragma once

#include "base/AppPaths.h"
#include "base/Clock.h"
#include "base/DesktopLauncher.h"
#include "base/FolderBrowser.h"
#include "base/MessageService.h"
#include "base/SettingsFile.h"
#include "wizard/BackupRun.h"

// What every step reaches: where files live, the settings, the services that wait on the user, the desktop or the
// clock, and the run the steps share with the driver. A step that needs more (the recording layer, say) takes it
// in its own constructor.
struct WizardContext {
    const AppPaths& paths;
    MessageService& messages;
    DesktopLauncher& launcher;
    FolderBrowser& folders;
    const Clock& clock;
    BackupRun& run;
    SettingsFile settings{paths.SettingsFile()};
};
