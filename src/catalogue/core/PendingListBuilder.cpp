#include "catalogue/core/PendingListBuilder.h"

#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/Settings.h"
#include "catalogue/core/FileFilter.h"

namespace {

std::string Setting(const std::string& file, const char* key) {
    return IniFile::GetValue(key, Settings::kSection, file);
}

} // namespace

PendingListBuilder::PendingListBuilder(std::string settingsFile, std::string logFolder)
    : logFolder_(std::move(logFolder)), folder_(Setting(settingsFile, Settings::kImageFolder)),
      scan_(FileFilter::FromSetting(Setting(settingsFile, Settings::kFileFilter))) {}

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
