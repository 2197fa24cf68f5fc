#include "base/SettingsFile.h"

#include "base/IniFile.h"

#include <filesystem>

bool SettingsFile::EnsureExists() const {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec) && std::filesystem::file_size(path_, ec) > 0)
        return true;
    return IniFile::Create(path_) && IniFile::AddSection(kSection, path_) &&
           IniFile::SetValue(kLastUsedBurner, "", kSection, path_);
}

bool SettingsFile::TooLarge() const {
    return IniFile::TooLarge(path_);
}

std::string SettingsFile::Get(const std::string& key) const {
    return IniFile::GetValue(key, kSection, path_);
}

bool SettingsFile::Set(const std::string& key, const std::string& value) const {
    return IniFile::SetValue(key, value, kSection, path_);
}
