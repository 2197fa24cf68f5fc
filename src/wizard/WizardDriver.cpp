#include "wizard/WizardDriver.h"

#include "base/SettingsFile.h"

void WizardDriver::Run(int start) {
    int state = start;
    while (state != kExit)
        state = Step(state);
}

std::string WizardDriver::StepNumber(int state) const {
    const int typeShown = members_.typeStepSkipped ? 0 : 1;
    const int driveShown = members_.listedWriters == 1 ? 0 : 1;
    switch (state) {
    case kFolder:
        return "1";
    case kBackupType:
        return "2";
    case kPhotoIndex:
        return std::to_string(2 + typeShown);
    case kDrive:
        return std::to_string(3 + typeShown);
    case kBurn:
        return std::to_string(3 + typeShown + driveShown);
    case kDone:
        return std::to_string(4 + typeShown + driveShown);
    case kCovers:
        return std::to_string(5 + typeShown + driveShown);
    default:
        return "";
    }
}

int WizardDriver::AfterPhotoIndexBack() {
    const bool noHistory =
        steps_.Setting(SettingsFile::kLastBackup).empty() || steps_.Setting(SettingsFile::kLastBackupDate).empty();
    return (noHistory || members_.folderChanged) ? kFolder : kBackupType;
}

int WizardDriver::Step(int state) {
    switch (state) {
    case kWelcome:
        return steps_.ShowStep(kWelcome, StepNumber(kWelcome)) == kOk ? kFolder : kExit;

    case kFolder: {
        const int result = steps_.ShowStep(kFolder, StepNumber(kFolder));
        members_.folderChanged = steps_.FolderChangeReset();
        return result == kOk ? kBackupType : kExit;
    }

    case kBackupType:
        return steps_.ShowStep(kBackupType, StepNumber(kBackupType)) == kOk ? kPhotoIndex : kFolder;

    case kPhotoIndex:
        return steps_.ShowStep(kPhotoIndex, StepNumber(kPhotoIndex)) == kOk ? kDrive : AfterPhotoIndexBack();

    case kDrive:
        return steps_.ShowStep(kDrive, StepNumber(kDrive)) == kOk ? kBurn : kPhotoIndex;

    case kBurn: {
        steps_.ClearBurnedPhotoList();
        if (members_.folderPicked || members_.indexChoiceChanged)
            members_.selectionChanged = true;
        members_.folderPicked = false;
        members_.indexChoiceChanged = false;
        members_.burnBackupType = members_.backupType;
        const int result = steps_.ShowStep(kBurn, StepNumber(kBurn));
        steps_.ClearCoverImageList();
        if (result == kOk)
            return kDone;
        return members_.listedWriters == 1 ? kPhotoIndex : kDrive;
    }

    case kDone: {
        if (steps_.ShowStep(kDone, StepNumber(kDone)) != kOk)
            return kBurn; // make another copy
        if (!members_.printCover) {
            // "Exit the application": the backup is complete, so its photographs join the history.
            steps_.CommitPending();
            return kExit;
        }
        steps_.CopyBackupFileListToCoverImages();
        return steps_.Setting(SettingsFile::kIndexTemplateRequired) == "1" ? kCovers : kCoverImages;
    }

    case kCoverImages:
        if (steps_.ShowStep(kCoverImages, StepNumber(kCoverImages)) != kOk)
            return kDone;
        steps_.CopyCoverImagesToCovers();
        return kCovers;

    case kCovers:
        if (steps_.ShowStep(kCovers, StepNumber(kCovers)) != kOk)
            return kDone;
        // Leaving through the cover step completes the backup as the done step's exit does.
        steps_.CommitPending();
        return kExit;

    default:
        return kExit;
    }
}
