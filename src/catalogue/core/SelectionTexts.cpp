/*
 * Chooses the wording and button labels of the folder step and the backup-type step. It goes by
 * whether this is a first backup, how many photographs are new or changed, and whether the folder
 * is missing or changed. Each function builds its text from fixed sentences with counts inserted.
 * BackupTypeStepIsShown decides whether the type step closes at once, and ForBackupTypeStep relies
 * on it.
 */
#include "catalogue/core/SelectionTexts.h"

#include "base/TextReplace.h"

namespace {

// What a count that holds changed photographs says: "3 photographs are new or changed (1 of them changed)", "One
// photograph has changed".
std::string NewOrChanged(std::size_t n, std::size_t changed) {
    // "changed >= n" means every counted photograph changed. For example, n=1, changed=1 gives
    // "One photograph has changed", n=3, changed=3 gives "3 photographs have changed", and n=3,
    // changed=1 falls through to the mixed sentence.
    if (changed >= n)
        return n == 1 ? std::string("One photograph has changed") : std::to_string(n) + " photographs have changed";
    return std::to_string(n) + " photographs are new or changed (" + std::to_string(changed) + " of them changed)";
}

} // namespace

SelectionTexts::FolderStep SelectionTexts::ForFolderStep(bool firstBackup, std::size_t n, std::size_t changed) {
    // A first backup takes priority over any count, so the choose button shows even when n is not
    // zero.
    if (firstBackup)
        return {"It appears you are creating your first backup.\n\nPlease click on the 'Choose Folder' button to "
                "specify where you usually store your digital photographs on this computer.\n\nAll digital "
                "photographs in the folder you choose (and also all sub folders) will be included in the backup.",
                "&Choose Folder"};
    // n is checked before changed, so a zero count never reaches NewOrChanged.
    if (n == 0)
        return {"No new files have been created in your designated digital photograph folder since your last "
                "backup. Click 'Next' to continue, and back up ALL your digital photographs, or click 'Change "
                "Folder' to change your designated photo folder.",
                "&Change Folder"};
    // For example, n=5, changed=2 reads "5 photographs are new or changed (2 of them changed) in
    // your designated backup folder...".
    if (changed > 0)
        return {NewOrChanged(n, changed) +
                    " in your designated backup folder since your last backup.\n\nClick 'Change Folder' to change "
                    "the location of your digital photographs, or click 'Next' to continue.",
                "&Change Folder"};
    if (n == 1)
        return {"Since your last backup you have taken one photograph and placed it in your designated backup "
                "folder.\n\nClick 'Change Folder' to change the location of your digital photographs, or click "
                "'Next' to continue.",
                "&Change Folder"};
    // The placeholder takes the count, so n=7 gives "you have taken 7 photographs".
    return {ReplaceAll("Since your last backup you have taken [BACKUP_FILE_COUNT] photographs and placed them in your "
                       "designated backup folder.\n\nClick 'Change Folder' to change the location of your digital "
                       "photographs, or click 'Next' to continue.",
                       "[BACKUP_FILE_COUNT]", std::to_string(n)),
            "&Change Folder"};
}

namespace {

// ChangeButton and Named must agree so that the texts name the button that is actually shown.
const char* ChangeButton(bool firstBackup) {
    return firstBackup ? "&Choose Folder" : "&Change Folder";
}

// The button's label as the texts name it.
std::string Named(bool firstBackup) {
    return firstBackup ? "'Choose Folder'" : "'Change Folder'";
}

} // namespace

SelectionTexts::FolderStep SelectionTexts::ForMissingFolder(bool firstBackup) {
    return {"Orvanel cannot find your photo folder. It may be on a disk that is not connected.\n\nPlease connect "
            "the disk and click 'Next', or click " +
                Named(firstBackup) + " to choose another folder.",
            ChangeButton(firstBackup)};
}

std::string SelectionTexts::MissingFolderRefusal(const std::string& folder, bool firstBackup) {
    return "Orvanel still cannot find your photo folder " + folder +
           ", so there is nothing to back up. Please connect the disk it is on and click 'Next' again, or click " +
           Named(firstBackup) + " to choose another folder.";
}

// An empty ImageFolder is shown as a bracketed placeholder rather than as a blank.
std::string SelectionTexts::FolderText(const std::string& imageFolder) {
    return imageFolder.empty() ? "[No folder specified]" : imageFolder;
}

bool SelectionTexts::BackupTypeStepIsShown(std::optional<BackupType> backupType, std::optional<BackupType> lastBackup,
                                           const std::string& lastBackupDate, bool folderChanged) {
    // After a backup of either kind, the only-new choice is proposed.
    const bool typeSet = backupType || lastBackup;
    // The step is shown only when a backup type is known, a backup date exists and the folder is
    // unchanged. For example, after a folder change it is hidden, and the whole new folder is
    // backed up.
    return typeSet && !lastBackupDate.empty() && !folderChanged;
}

SelectionTexts::BackupTypeStep SelectionTexts::ForBackupTypeStep(std::optional<BackupType> backupType,
                                                                 std::optional<BackupType> lastBackup,
                                                                 const std::string& lastBackupDate, bool folderChanged,
                                                                 std::size_t n, std::size_t changed) {
    BackupTypeStep step;
    step.title = "Step [X].\n\nWhich files would you like to include in this backup?";
    // Any recorded last backup proposes only-new, and this overrides a backupType passed in.
    if (lastBackup)
        backupType = BackupType::OnlyNew;
    // When the step is hidden, it closes at once and the whole folder is backed up.
    if (!BackupTypeStepIsShown(backupType, lastBackup, lastBackupDate, folderChanged)) {
        step.closeAtOnce = true;
        step.backupType = BackupType::All;
        step.onlyNewEnabled = false;
        return step;
    }
    step.backupType = backupType.value_or(BackupType::All);
    step.onlyNewChecked = true;
    // With nothing new, the choice is hidden and All is forced whatever type was proposed. The
    // title then asks about backing up all files.
    if (n == 0) {
        step.title = "Step [X].\n\nBackup all files?";
        step.explanation = "No new photographs have been taken since your last backup. If you continue, all your "
                           "photographs will be included in this backup.";
        step.showChoices = false;
        step.backupType = BackupType::All;
    } else if (changed > 0) {
        step.explanation = NewOrChanged(n, changed) + " since your last backup. What would you like to do?";
    } else {
        // Singular or plural is picked before the count goes in, so n=1 gives "1 new photograph
        // has been taken".
        step.explanation = ReplaceAll(n == 1 ? "[BACKUP_FILE_COUNT] new photograph has been taken since your last "
                                               "backup. What would you like to do?"
                                             : "[BACKUP_FILE_COUNT] new photographs have been taken since your last "
                                               "backup. What would you like to do?",
                                      "[BACKUP_FILE_COUNT]", std::to_string(n));
    }
    return step;
}

SelectionTexts::BackupTypeStep SelectionTexts::ForBackupTypeStepWithoutFolder(const std::string& folder) {
    BackupTypeStep step;
    step.title = "Step [X].\n\nWhere are your photographs?";
    step.explanation = "Orvanel cannot find your photo folder " + folder +
                       ". It may be on a disk that is not connected.\n\nPlease connect the disk and click 'Next', "
                       "or click 'Back' to choose another folder.";
    // Without a folder there is nothing to choose, so the choices and only-new are both turned
    // off, and 'Back' leads to the folder step.
    step.showChoices = false;
    step.onlyNewEnabled = false;
    return step;
}

// Mirrors MissingFolderRefusal but points to 'Back', because the folder button is on the previous
// step.
std::string SelectionTexts::MissingFolderRefusalOnTypeStep(const std::string& folder) {
    return "Orvanel still cannot find your photo folder " + folder +
           ", so there is nothing to back up. Please connect the disk it is on and click 'Next' again, or click "
           "'Back' to choose another folder.";
}
