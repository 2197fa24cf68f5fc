#include "wizard/WizardDriver.h"

void WizardDriver::Run(int start) {
    int state = start;
    while (state != kExit)
        state = Step(state);
}

std::string WizardDriver::StepNumber(int state) const {
    const int typeShown = run_.typeStepSkipped ? 0 : 1;
    const int driveShown = run_.listedWriters == 1 ? 0 : 1;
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
    const bool noHistory = settings_.LastBackup().empty() || settings_.LastBackupDate().empty();
    return (noHistory || run_.folderChanged) ? kFolder : kBackupType;
}

int WizardDriver::Step(int state) {
    switch (state) {
    case kWelcome:
        return steps_.ShowStep(kWelcome, StepNumber(kWelcome)) == StepResult::Ok ? kFolder : kExit;

    case kFolder: {
        const StepResult result = steps_.ShowStep(kFolder, StepNumber(kFolder));
        run_.folderChanged = steps_.FolderChangeReset();
        return result == StepResult::Ok ? kBackupType : kExit;
    }

    case kBackupType:
        return steps_.ShowStep(kBackupType, StepNumber(kBackupType)) == StepResult::Ok ? kPhotoIndex : kFolder;

    case kPhotoIndex:
        return steps_.ShowStep(kPhotoIndex, StepNumber(kPhotoIndex)) == StepResult::Ok ? kDrive : AfterPhotoIndexBack();

    case kDrive:
        return steps_.ShowStep(kDrive, StepNumber(kDrive)) == StepResult::Ok ? kBurn : kPhotoIndex;

    case kBurn: {
        run_.ClearBurnedPhotoList();
        if (run_.folderPicked || run_.indexChoiceChanged)
            run_.selectionChanged = true;
        run_.folderPicked = false;
        run_.indexChoiceChanged = false;
        run_.burnBackupType = run_.backupType;
        const StepResult result = steps_.ShowStep(kBurn, StepNumber(kBurn));
        run_.ClearCoverImageList();
        if (result == StepResult::Ok)
            return kDone;
        return run_.listedWriters == 1 ? kPhotoIndex : kDrive;
    }

    case kDone: {
        if (steps_.ShowStep(kDone, StepNumber(kDone)) != StepResult::Ok)
            return kBurn; // make another copy
        if (!run_.printCover) {
            // "Exit the application": the backup is complete, so its photographs join the history.
            steps_.CommitPending();
            return kExit;
        }
        run_.CopyBackupFileListToCoverImages();
        return settings_.IndexTemplateRequired() == "1" ? kCovers : kCoverImages;
    }

    case kCoverImages:
        if (steps_.ShowStep(kCoverImages, StepNumber(kCoverImages)) != StepResult::Ok)
            return kDone;
        run_.CopyCoverImagesToCovers();
        return kCovers;

    case kCovers:
        if (steps_.ShowStep(kCovers, StepNumber(kCovers)) != StepResult::Ok)
            return kDone;
        // Leaving through the cover step completes the backup as the done step's exit does.
        steps_.CommitPending();
        return kExit;

    default:
        return kExit;
    }
}
