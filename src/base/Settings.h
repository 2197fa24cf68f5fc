#pragma once

#include <string>

// The names of the settings file's section and keys, and its start-up shape.
namespace Settings {

inline constexpr const char* kSection = "Settings";
inline constexpr const char* kImageFolder = "ImageFolder";
inline constexpr const char* kFileFilter = "FileFilter";
inline constexpr const char* kLastBackupDate = "LastBackupDate";
inline constexpr const char* kLastBackup = "LastBackup";
inline constexpr const char* kLastUsedBurner = "LastUsedBurner";
inline constexpr const char* kIndexTemplateRequired = "IndexTemplateRequired";
inline constexpr const char* kIndexTemplate = "IndexTemplate";
inline constexpr const char* kLastIndexTemplate = "LastIndexTemplate";
inline constexpr const char* kLastIndexTemplateUsed = "LastIndexTemplateUsed";
inline constexpr const char* kCoverText = "CoverText";

// When no settings file exists, creates one that holds the section and `key` with `value` (on first start,
// LastUsedBurner with an empty value). An existing file is left alone. False when the file could not be made.
bool EnsureFile(const std::string& file, const std::string& key = kLastUsedBurner, const std::string& value = "");

} // namespace Settings
