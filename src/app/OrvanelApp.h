#pragma once

#include "base/AppPaths.h"
#include "burn/core/RecordingLibrary.h"
#include "base/FolderBrowser.h"
#include "base/HelpService.h"
#include "base/MessageService.h"
#include "stepkit/WizardContext.h"
#include "wizard/WizardMembers.h"
#include "wizard/WizardSteps.h"

#include <memory>
#include <string>

class QDialog;
class CStartupScreen;
class CChooseFiles;
class CChooseBackupType;
class CCreatePhotoIndex;
class CChooseBurner;
class CBurn;
class CBurnAnother;
class CCreateCoverThumbs;
class CCreateCovers;

// The application: its start-up routine prepares the settings and folders, makes every step once, and runs the
// wizard until its exit state.
class OrvanelApp : public WizardSteps {
public:
    OrvanelApp(const AppPaths& paths, MessageService& messages, HelpService& help, FolderBrowser& folders,
               RecordingLibrary& recorder);
    ~OrvanelApp() override;

    // The start-up routine. Returns false in every case: the process ends when it returns.
    bool InitInstance();

    // The step of a state, while the wizard runs (nullptr for the exit state).
    QDialog* Dialog(int state) const;
    const std::string& StartupFolder() const { return startupFolder_; }
    WizardMembers& Members() { return members_; }

    int ShowStep(int state, const std::string& stepNumber) override;
    bool FolderChangeReset() override;
    void CommitPending() override;
    void ClearBurnedPhotoList() override {}
    void ClearCoverImageList() override {}
    void CopyBackupFileListToCoverImages() override {}
    void CopyCoverImagesToCovers() override {}
    std::string Setting(const std::string& key) override;

private:
    void CreateSteps();
    void DestroySteps();

    AppPaths paths_;
    MessageService& messages_;
    HelpService& help_;
    FolderBrowser& folders_;
    RecordingLibrary& recorder_;
    WizardMembers members_;
    WizardContext context_;
    std::string startupFolder_;

    std::unique_ptr<CStartupScreen> welcome_;
    std::unique_ptr<CChooseFiles> folder_;
    std::unique_ptr<CChooseBackupType> backupType_;
    std::unique_ptr<CCreatePhotoIndex> photoIndex_;
    std::unique_ptr<CChooseBurner> drive_;
    std::unique_ptr<CBurn> burn_;
    std::unique_ptr<CBurnAnother> done_;
    std::unique_ptr<CCreateCoverThumbs> coverImages_;
    std::unique_ptr<CCreateCovers> covers_;
};
