#pragma once

#include "base/AppPaths.h"
#include "base/Clock.h"
#include "base/DesktopLauncher.h"
#include "base/FolderBrowser.h"
#include "base/MessageService.h"
#include "burn/core/RecordingLibrary.h"
#include "app/DiscOpening.h"
#include "app/StepServices.h"
#include "burn/ui/RecordingEvents.h"
#include "stepkit/WizardContext.h"
#include "wizard/BackupRun.h"
#include "wizard/StepTable.h"
#include "wizard/WizardStep.h"
#include "wizard/WizardSteps.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The application: its start-up routine prepares the settings and folders, makes every step once, and runs the
// wizard until its exit state.
//
// The steps are made from the table of steps (OrvanelSteps), in its order, and destroyed in the reverse order. A new
// step is its class plus one row of that table.
class OrvanelApp : public WizardSteps {
public:
    OrvanelApp(const AppPaths& paths, MessageService& messages, DesktopLauncher& launcher, FolderBrowser& folders,
               const Clock& clock, RecordingLibrary& recorder);
    ~OrvanelApp() override;

    // The start-up routine. Returns false in every case: the process ends when it returns.
    bool InitInstance();

    // The step `id` while the wizard runs (nullptr for the exit and before start-up).
    WizardStep* Step(StepId id) const;
    const std::string& StartupFolder() const { return startupFolder_; }
    BackupRun& Run() { return run_; }

    StepResult ShowStep(StepId id, const std::string& stepNumber) override;
    bool FolderChangeReset() override;

private:
    void CreateSteps();
    // Opens the backup catalogue (telling the user when it cannot be), brings the history in step with it, and
    // offers to finish a backup left unfinished.
    // Checks the disc images a stop left unchecked (UncheckedImages), behind the please-wait box, and tells the
    // user what became of each.
    void CheckUncheckedImages();
    void OpenCatalogue();
    void DestroySteps();

    AppPaths paths_;
    MessageService& messages_;
    FolderBrowser& folders_;
    RecordingLibrary& recorder_;
    // The recording layer's events, handed to the GUI thread for the steps that write.
    RecordingEvents events_;
    // Opens the discs the restore steps read.
    LibburnDiscOpener discs_;
    BackupRun run_;
    WizardContext context_;
    StepServices services_;
    std::string startupFolder_;
    std::vector<std::pair<StepId, std::unique_ptr<WizardStep>>> steps_;
};
