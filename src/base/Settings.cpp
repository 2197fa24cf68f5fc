/*
 * Makes the first-run settings file only when the path does not exist; any existing file, even an
 * empty one, is left as it is.
 */
#include "base/Settings.h"

#include "base/IniFile.h"

#include <filesystem>

bool Settings::EnsureFile(const std::string& file, const std::string& key, const std::string& value) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        return true;
    return IniFile::Create(file) && IniFile::AddSection(kSection, file) &&
           IniFile::SetValue(key, value, kSection, file);
}
