#pragma once

#include <string>
#include <string_view>
#include <vector>

// The unit of the history and pending list files: "<FILE>" + path + "</FILE>", concatenated with nothing between.
namespace FileRecord {

inline constexpr std::string_view kOpen = "<FILE>";
inline constexpr std::string_view kClose = "</FILE>";

// Whether a path can be stored as a record and read back as the same path.
inline bool CanStore(std::string_view path) {
    return !path.empty() && path.find(kOpen) == std::string_view::npos && path.find(kClose) == std::string_view::npos;
}

inline void AppendTo(std::string& text, std::string_view path) {
    text += kOpen;
    text += path;
    text += kClose;
}

// The paths of the records in `text`, in order: each is the text between a "<FILE>" and the next "</FILE>".
// A "<FILE>" without a "</FILE>" after it ends the list. The views point into `text`.
std::vector<std::string_view> Paths(std::string_view text);

} // namespace FileRecord
