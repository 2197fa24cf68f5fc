#pragma once

#include "base/BackupType.h"

#include <cstddef>
#include <optional>
#include <string>

// What the two selection steps show, worked out from the history and the new-photograph count.
namespace SelectionTexts {

// The folder step.
struct FolderStep {
    std::string explanation;
    std::string changeButton; // "&Choose Folder" on a first backup, else "&Change Folder"
};
// `newPhotos` counts the new and the changed photographs; `changed` is how many of them changed since their last
// disc (the texts then speak of photographs that are new or changed).
FolderStep ForFolderStep(bool firstBackup, std::size_t newPhotos, std::size_t changed = 0);
// The folder step when the designated folder is not there: nothing was counted, so nothing is said about new
// photographs.
FolderStep ForMissingFolder(bool firstBackup);
// Next on the folder step, while the designated folder `folder` is still not there.
std::string MissingFolderRefusal(const std::string& folder, bool firstBackup);
// The folder text: the folder, or "[No folder specified]".
std::string FolderText(const std::string& imageFolder);

// The backup-type step.
struct BackupTypeStep {
    bool closeAtOnce = false; // a first backup: all files, the step is never shown
    std::string title;        // with its "[X]" placeholder
    std::string explanation;
    bool showChoices = true;
    bool onlyNewChecked = false;
    bool onlyNewEnabled = true;
    BackupType backupType = BackupType::All;
};
// `backupType` is the run's as it stands (nothing until first set); `lastBackup` and `lastBackupDate` the
// settings; `folderChanged` the driver's flag; `newPhotos` (new and changed) and `changed` (as for the folder step)
// are counted only when the step is shown.
BackupTypeStep ForBackupTypeStep(std::optional<BackupType> backupType, std::optional<BackupType> lastBackup,
                                 const std::string& lastBackupDate, bool folderChanged, std::size_t newPhotos,
                                 std::size_t changed = 0);
// Whether the backup-type step needs the new-photograph count (it is shown rather than closed at once).
bool BackupTypeStepIsShown(std::optional<BackupType> backupType, std::optional<BackupType> lastBackup,
                           const std::string& lastBackupDate, bool folderChanged);
// The backup-type step when the designated folder `folder` is not there (it went between the two steps): no
// choices and no count; the type is left as it was.
BackupTypeStep ForBackupTypeStepWithoutFolder(const std::string& folder);
// Next on the backup-type step, while the designated folder `folder` is still not there.
std::string MissingFolderRefusalOnTypeStep(const std::string& folder);

inline constexpr const char* kPleaseWait = "Please wait while Orvanel builds a list of your digital photographs...";
inline constexpr const char* kChangeFolderWarning =
    "Changing this folder will lose the history of your previous backups.  Files may get backed up that have "
    "already been backed up.\n\nAre you sure you wish to change the folder?";
inline constexpr const char* kBrowserPrompt = "Where do you keep your digital photographs?";
inline constexpr const char* kHistoryDeleted =
    "Your backup history has been deleted. The new folder will be used from now on.";
inline constexpr const char* kLocationChanged =
    "You have changed the location from which your digital photoraphs will be backed up. Click 'Next' to continue.";
inline constexpr const char* kNoPhotos = "The folder you have selected does not appear to contain any digital "
                                         "photographs. Please choose a different folder.";
inline constexpr const char* kNoFolder =
    "Before you can continue you need to specify where you store your digital photographs. Please close this "
    "message and then click on the 'Choose Folder' button to locate the folder where you usually save your "
    "digital photographs.";

} // namespace SelectionTexts
