#pragma once

#include <string>

// What the wizard driver asks of the step dialogs. The application implements it over the real dialogs; tests
// implement it with scripted results.
class WizardSteps {
public:
    virtual ~WizardSteps() = default;

    // Shows the step of `state` modally, with its step number text ("" for the steps that have none), and
    // returns 1 for OK or 2 for Cancel.
    virtual int ShowStep(int state, const std::string& stepNumber) = 0;

    // Runs when the designated folder step closed (whatever its result); returns whether the designated folder
    // changed (and the history was reset).
    virtual bool FolderChangeReset() = 0;
    // Appends the pending list to the backup history.
    virtual void CommitPending() = 0;

    // Hand-overs between the steps' lists.
    virtual void ClearBurnedPhotoList() = 0;
    virtual void ClearCoverImageList() = 0;
    virtual void CopyBackupFileListToCoverImages() = 0;
    virtual void CopyCoverImagesToCovers() = 0;

    // A settings value (section "Settings"); "" when absent.
    virtual std::string Setting(const std::string& key) = 0;
};
