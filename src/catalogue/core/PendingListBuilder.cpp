#include "catalogue/core/PendingListBuilder.h"

#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/FileFilter.h"

PendingListBuilder::PendingListBuilder(std::string settingsFile, std::string logFolder)
    : logFolder_(std::move(logFolder)), folder_(SettingsFile(settingsFile).ImageFolder()),
      scan_(FileFilter::FromSetting(SettingsFile(settingsFile).FileFilter())) {}

bool PendingListBuilder::Build() {
    LogFolderFile pending(logFolder_, "dbTemp.txt");
    if (!pending.CreateFolderAndTruncate())
        return false;
    if (folder_.empty())
        return true;
    walked_ = true;
    scan_.ScanFolder(folder_, pending);
    return pending.Flush();
}
