#include "catalogue/core/FolderChangeReset.h"

#include "base/EmptyFolder.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/Settings.h"

bool FolderChangeReset(const std::string& settingsFile, const std::string& logFolder,
                       const std::string& startupFolder) {
    const std::string folder = IniFile::GetValue(Settings::kImageFolder, Settings::kSection, settingsFile);
    if (folder == startupFolder)
        return false;

    // The new settings replace the old ones in one step, so the designated folder is never lost on the way.
    IniRecord header;
    header.Section = Settings::kSection;
    IniRecord imageFolder = header;
    imageFolder.Key = Settings::kImageFolder;
    imageFolder.Value = folder;
    IniFile::Save(settingsFile, {header, imageFolder});

    EmptyFolder(logFolder, false);
    LogFolderFile history(logFolder, "db.txt");
    history.CreateFolderAndTruncate();
    LogFolderFile(logFolder, "dbTemp.txt").Truncate();
    return true;
}
