#pragma once

#include <string>
#include <string_view>

// The extension filter that decides which files are photographs: comma-separated patterns such as "*.JPG".
namespace FileFilter {

inline constexpr const char* kDefault = "*.JPG, *.JPEG, *.PNG, *.BMP, *.GIF";
// The longest filter used; a longer setting is cut to this length.
inline constexpr std::size_t kMaxLength = 1023;

// The filter in force for a FileFilter setting: the default when it is empty, else the setting cut to kMaxLength.
std::string FromSetting(const std::string& setting);

} // namespace FileFilter

// True when the path passes the filter. The filter is split at every "," (empty pieces ignored, pieces not
// trimmed); a piece that is exactly "*.*" (in any letter case) passes everything; otherwise the text after the
// last "." of the piece must equal the text after the last "." of the whole path, ignoring letter case. A text
// without "." is its own extension.
bool MatchesFilter(std::string_view path, std::string_view filter);
