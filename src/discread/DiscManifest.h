#pragma once

#include "disclayout/DiscLayout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The checksum list at the root of every disc: one line per file on the disc (the list itself excepted), in the
// form `sha256sum -c` reads, so that a disc can be checked with standard tools on any system:
//   <64 lowercase hex digits><two spaces><path from the disc root, "/" between folders>\n
// A path holding a backslash, a line feed or a carriage return is written as sha256sum writes it: the line starts
// with "\" and those characters appear as "\\", "\n" and "\r". Lines follow the order of the disc's folders:
// paths compared folder by folder, byte by byte.
//
// A line's length does not depend on the digest, so the list's size is known before any file is read.
class DiscManifest {
public:
    static constexpr const char* kFileName = DiscLayout::kChecksumList;

    struct Entry {
        // From the disc root, without a leading "/": "2005/June/a.jpg".
        std::string path;
        // 64 lowercase hex digits.
        std::string digest;
    };

    // Puts disc paths into the order of the list.
    static void Sort(std::vector<std::string>& paths);
    static bool Before(std::string_view a, std::string_view b);

    // The line of one file, with its line feed, and its length.
    static std::string Line(const std::string& digest, const std::string& path);
    static std::size_t LineBytes(const std::string& path);

    // Reads a list; false with `error` (naming the line) when a line is not one of the list's.
    static bool Parse(std::string_view text, std::vector<Entry>& entries, std::string& error);
};
