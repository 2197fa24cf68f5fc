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

// Calls `onPath` with the path of each record in `text`, in order: the text between a "<FILE>" and the next
// "</FILE>". A "<FILE>" without a "</FILE>" after it ends the records. The views point into `text`.
template <typename OnPath> void ForEachPath(std::string_view text, OnPath&& onPath) {
    std::size_t pos = text.find(kOpen);
    while (pos != std::string_view::npos) {
        const std::size_t start = pos + kOpen.size();
        const std::size_t end = text.find(kClose, start);
        if (end == std::string_view::npos)
            break;
        onPath(text.substr(start, end - start));
        pos = text.find(kOpen, end + kClose.size());
    }
}

// The paths of the records in `text`, in order (see ForEachPath).
std::vector<std::string_view> Paths(std::string_view text);

} // namespace FileRecord
