/*
 * Builds the pending list: empties dbTemp.txt first, then walks the designated folder when it
 * exists.
 */
#include "catalogue/core/PendingListBuilder.h"

#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/FileFilter.h"

#include <filesystem>

PendingListBuilder::PendingListBuilder(std::string settingsFile, std::string logFolder)
    : logFolder_(std::move(logFolder)), folder_(SettingsFile(settingsFile).ImageFolder()),
      scan_(FileFilter::FromSetting(SettingsFile(settingsFile).FileFilter())) {}

bool PendingListBuilder::Build() {
    LogFolderFile pending(logFolder_, "dbTemp.txt");
    // Truncating before the checks leaves the pending list empty when no folder is designated or
    // the folder is missing.
    if (!pending.CreateFolderAndTruncate())
        return false;
    if (folder_.empty())
        return true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) {
        missing_ = true;
        return true;
    }
    walked_ = true;
    photos_ = scan_.ScanFolder(folder_, pending);
    return pending.Flush();
}
