#include "catalogue/core/FolderChangeReset.h"

#include "base/EmptyFolder.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"

bool FolderChangeReset(const std::string& settingsFile, const std::string& logFolder,
                       const std::string& startupFolder) {
    const std::string folder = SettingsFile(settingsFile).ImageFolder();
    if (folder == startupFolder)
        return false;

    // The new settings replace the old ones in one step, so the designated folder is never lost on the way.
    IniRecord header;
    header.Section = SettingsFile::kSection;
    IniRecord imageFolder = header;
    imageFolder.Key = SettingsFile::kImageFolder;
    imageFolder.Value = folder;
    IniFile::Save(settingsFile, {header, imageFolder});

    EmptyFolder(logFolder, false);
    LogFolderFile history(logFolder, "db.txt");
    history.CreateFolderAndTruncate();
    LogFolderFile(logFolder, "dbTemp.txt").Truncate();
    return true;
}
