#pragma once

#include <string>

// The members of the step dialogs that the wizard driver reads and writes. One instance lives for the whole run,
// so the choices and flags survive while the user goes back and forth. 1/true = set.
struct WizardMembers {
    // Folder step: the user picked a folder that holds photographs. Set at start-up.
    bool folderPicked = true;
    // Backup-type step: "1" all files, "2" only new files; empty until first set.
    std::string backupType;
    // Backup-type step closed itself at once because the backup counts as a first backup.
    bool typeStepSkipped = false;
    // Set by the folder change reset when the folder step changed the designated folder.
    bool folderChanged = false;
    // Photo index step: the user toggled the no-photo-index choice. Set at start-up.
    bool indexChoiceChanged = true;
    // Drive step: how many writers it listed; with exactly one it closes itself.
    int listedWriters = 0;
    // Burn step: rebuild the disc contents before the next disc. Set at start-up.
    bool selectionChanged = true;
    // Burn step: the backup type it was handed.
    std::string burnBackupType;
    // Done step: the user chose to print a case cover.
    bool printCover = false;
    // Cover-image step: its montages are made.
    bool coverImagesFinished = false;
};
