/*
 * Reads and writes the typed settings of one settings file, each call going through IniFile to the
 * section Settings in the file itself, so nothing is cached between calls. The backup type and the
 * yes/no keys are kept as "1"/"2" and "1"/"0", and any other text reads as nothing. EnsureExists,
 * TooLarge, Unreadable and SetAside let start-up check the file and then create it or move it
 * aside.
 */
#include "base/SettingsFile.h"

std::optional<BackupType> SettingsFile::LastBackup() const {
    const std::string value = Get(kLastBackup);
    // Only these exact strings count; " 1" or "01" read as no backup.
    if (value == "1")
        return BackupType::All;
    if (value == "2")
        return BackupType::OnlyNew;
    return std::nullopt;
}

bool SettingsFile::SetLastBackup(BackupType type) const {
    // Every type but OnlyNew is written as "1".
    return Set(kLastBackup, type == BackupType::OnlyNew ? "2" : "1");
}

std::optional<bool> SettingsFile::IndexTemplateRequired() const {
    const std::string value = Get(kIndexTemplateRequired);
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

#include "base/IniFile.h"

#include <charconv>

#include <filesystem>
#include <fstream>
#include <iterator>

bool SettingsFile::EnsureExists() const {
    std::error_code ec;
    // An empty file is treated like a missing one and rewritten. If the exists check fails, ec is
    // set and the file is created as if it were missing.
    if (std::filesystem::exists(path_, ec) && std::filesystem::file_size(path_, ec) > 0)
        return true;
    return IniFile::Create(path_) && IniFile::AddSection(kSection, path_) &&
           IniFile::SetValue(kLastUsedBurner, "", kSection, path_);
}

bool SettingsFile::TooLarge() const {
    return IniFile::TooLarge(path_);
}

bool SettingsFile::Unreadable() const {
    std::error_code ec;
    // A missing file is for EnsureExists and an oversized one for TooLarge, so neither counts as
    // unreadable here.
    if (!std::filesystem::exists(path_, ec) || TooLarge())
        return false;
    std::ifstream in(path_, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed read counts as unreadable; reaching end of file is the normal way the read stops.
    if (!in.good() && !in.eof())
        return true;
    // A NUL byte marks a file that is not text.
    if (text.empty() || text.find('\0') != std::string::npos)
        return true;
    return !IniFile::SectionExists(kSection, path_);
}

std::string SettingsFile::SetAside() const {
    const std::string aside = path_ + ".unreadable";
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    // On failure the file keeps its name and "" tells the caller it was not moved.
    return ec ? std::string() : aside;
}

std::string SettingsFile::Get(const std::string& key) const {
    return IniFile::GetValue(key, kSection, path_);
}

bool SettingsFile::Set(const std::string& key, const std::string& value) const {
    return IniFile::SetValue(key, value, kSection, path_);
}

unsigned SettingsFile::RecoveryPercent(std::string* refused) const {
    const std::string value = Get(kRecoveryPercent);
    if (value.empty())
        return kDefaultRecoveryPercent;
    unsigned percent = 0;
    // from_chars on an unsigned rejects a sign, and the end check rejects trailing text. For
    // example "15%" stops at '%', "-5" fails, "150" parses but is above 100, and an overlong
    // number is out of range; all of these fall back to the default.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
    if (error == std::errc() && end == value.data() + value.size() && percent <= kMostRecoveryPercent)
        return percent;
    if (refused)
        *refused = std::string(kRecoveryPercent) + "=" + value + " in " + path_ + " is not a whole number from 0 to " +
                   std::to_string(kMostRecoveryPercent) + ", so each disc gets " +
                   std::to_string(kDefaultRecoveryPercent) + "% recovery data.";
    return kDefaultRecoveryPercent;
}
