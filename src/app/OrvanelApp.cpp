#include "app/OrvanelApp.h"

#include "app/CBurnAnother.h"
#include "app/CStartupScreen.h"
#include "base/IniFile.h"
#include "base/SettingsFile.h"
#include "stepkit/UiText.h"
#include "wizard/WizardDriver.h"
#include "stepkit/WizardIcons.h"
#include "burn/ui/CBurn.h"
#include "burn/ui/CChooseBurner.h"
#include "burn/core/DriveSelection.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/ui/CChooseBackupType.h"
#include "catalogue/ui/CChooseFiles.h"
#include "catalogue/core/FolderChangeReset.h"
#include "covers/ui/CCreateCoverThumbs.h"
#include "covers/ui/CCreateCovers.h"
#include "photoindex/core/ImageLibrary.h"
#include "photoindex/ui/CCreatePhotoIndex.h"


OrvanelApp::OrvanelApp(const AppPaths& paths, MessageService& messages, HelpService& help, FolderBrowser& folders,
                       RecordingLibrary& recorder)
    : paths_(paths), messages_(messages), help_(help), folders_(folders),
      recorder_(recorder), context_{paths_, messages_, help_, folders_, members_} {}

OrvanelApp::~OrvanelApp() {
    DestroySteps();
}

bool OrvanelApp::InitInstance() {
    // 1. The image library.
    ImageLibrary imageLibrary;
    SetWizardIconFolder(QPath(paths_.Resource("icons")));

    // 2. Where everything lives. Everything Orvanel writes goes into the data folder.
    if (!paths_.EnsureDataFolder()) {
        messages_.Stop("Orvanel cannot create its folder " + paths_.DataFolder() +
                       ". Please check that you may write there, then start Orvanel again.");
        return false;
    }

    // 3. Every step, once; their flags as a fresh run has them.
    members_ = WizardMembers{};
    CreateSteps();

    // 4. The settings file, on first start.
    const std::string settings = paths_.SettingsFile();
    if (!Settings::EnsureFile(settings))
        messages_.Stop("Orvanel cannot write its settings file " + settings + ".");

    // 5. The designated folder the run starts with.
    startupFolder_ = Setting(SettingsFile::kImageFolder);

    // 6. The writer drives.
    DriveSelection(recorder_, messages_).Probe();

    // 7. The wizard.
    WizardDriver driver(*this, members_);
    driver.Run(WizardDriver::kWelcome);

    // 8. Tear down.
    DestroySteps();
    return false;
}

void OrvanelApp::CreateSteps() {
    welcome_ = std::make_unique<CStartupScreen>(context_, recorder_);
    folder_ = std::make_unique<CChooseFiles>(context_);
    backupType_ = std::make_unique<CChooseBackupType>(context_);
    photoIndex_ = std::make_unique<CCreatePhotoIndex>(context_);
    drive_ = std::make_unique<CChooseBurner>(context_, recorder_);
    burn_ = std::make_unique<CBurn>(context_);
    done_ = std::make_unique<CBurnAnother>(context_);
    coverImages_ = std::make_unique<CCreateCoverThumbs>(context_);
    covers_ = std::make_unique<CCreateCovers>(context_);
}

void OrvanelApp::DestroySteps() {
    covers_.reset();
    coverImages_.reset();
    done_.reset();
    burn_.reset();
    drive_.reset();
    photoIndex_.reset();
    backupType_.reset();
    folder_.reset();
    welcome_.reset();
}

QDialog* OrvanelApp::Dialog(int state) const {
    switch (state) {
    case WizardDriver::kWelcome:
        return welcome_.get();
    case WizardDriver::kFolder:
        return folder_.get();
    case WizardDriver::kBackupType:
        return backupType_.get();
    case WizardDriver::kPhotoIndex:
        return photoIndex_.get();
    case WizardDriver::kDrive:
        return drive_.get();
    case WizardDriver::kBurn:
        return burn_.get();
    case WizardDriver::kDone:
        return done_.get();
    case WizardDriver::kCoverImages:
        return coverImages_.get();
    case WizardDriver::kCovers:
        return covers_.get();
    default:
        return nullptr;
    }
}

int OrvanelApp::ShowStep(int state, const std::string& stepNumber) {
    if (state == WizardDriver::kWelcome)
        return welcome_->RunStep();
    auto* step = static_cast<StepFrame*>(Dialog(state));
    return step ? step->RunStep(stepNumber) : WizardDriver::kCancel;
}

bool OrvanelApp::FolderChangeReset() {
    return ::FolderChangeReset(paths_.SettingsFile(), paths_.LogFolder(), startupFolder_);
}

void OrvanelApp::CommitPending() {
    BackupHistory history(paths_.LogFolder());
    if (!history.CommitPending())
        messages_.Stop("Orvanel could not add this backup to its backup history in " + history.HistoryFile() +
                       ". The photographs of this backup will be counted as new next time. Please check that the "
                       "disk is not full and that you may write there.");
}

std::string OrvanelApp::Setting(const std::string& key) {
    return IniFile::GetValue(key, SettingsFile::kSection, paths_.SettingsFile());
}
