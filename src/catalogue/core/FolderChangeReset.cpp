/*
 * Resets the settings and the backup history when the designated folder differs from the startup
 * one, and reports a failure through an optional sentence for the user.
 */
#include "catalogue/core/FolderChangeReset.h"

#include "base/EmptyFolder.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"

bool FolderChangeReset(const std::string& settingsFile, const std::string& logFolder, const std::string& startupFolder,
                       std::string* failure) {
    // Writes nothing when the caller passed no failure pointer. At most one failure is written,
    // because a failed save returns first.
    const auto fail = [failure](const std::string& text) {
        if (failure)
            *failure = text;
    };
    const std::string folder = SettingsFile(settingsFile).ImageFolder();
    // When the folder is the same (both empty included), there is nothing to reset, and false
    // tells the caller the folder is unchanged.
    if (folder == startupFolder)
        return false;

    // The new settings replace the old ones in one step, so the designated folder is never lost on the way.
    IniRecord header;
    header.Section = SettingsFile::kSection;
    IniRecord imageFolder = header;
    imageFolder.Key = SettingsFile::kImageFolder;
    imageFolder.Value = folder;
    if (!IniFile::Save(settingsFile, {header, imageFolder})) {
        fail("Orvanel could not rewrite its settings file " + settingsFile +
             " for your new photo folder. Please check that the disk is not full and that you may write there.");
        // Returns true even here because the folder did change. The history is left alone, so it
        // still matches the settings that stayed.
        return true;
    }

    EmptyFolder(logFolder, false);
    LogFolderFile history(logFolder, "db.txt");
    LogFolderFile pending(logFolder, "dbTemp.txt");
    // The "||" short-circuits: when db.txt cannot be created, dbTemp.txt is not truncated.
    if (!history.CreateFolderAndTruncate() || !pending.Truncate())
        fail("Orvanel could not empty its backup history in " + logFolder +
             " for your new photo folder, so some photographs may be counted as backed up already. Please check "
             "that you may write there.");
    return true;
}
