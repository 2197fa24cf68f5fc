#include "photoindex/core/SiteFolders.h"

#include "disclayout/DiscLayout.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// ASCII letters in lower case; other bytes as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutTo(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

// A prefix of at most kMaxPrefixBytes: `wanted` itself when it is short enough, else its beginning, "~" and eight
// hex digits of a hash of the whole, so that long keys that begin alike still differ.
std::string Short(const std::string& wanted) {
    if (wanted.size() <= SiteFolders::kMaxPrefixBytes)
        return wanted;
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : wanted) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix = "~";
    for (int shift = 28; shift >= 0; shift -= 4)
        suffix += kHex[(hash >> shift) & 0xF];
    return CutTo(wanted, SiteFolders::kMaxPrefixBytes - suffix.size()) + suffix;
}

} // namespace

std::vector<SiteFolders::Folder> SiteFolders::Of(const std::vector<PlannedPhoto>& photos) {
    std::vector<Folder> folders;
    std::set<std::string> prefixes; // lower case: page names must differ for Windows too
    for (DiscLayout::Folder& onDisc : DiscLayout::FoldersOf(photos)) {
        Folder folder;
        folder.path = std::move(onDisc.source);
        folder.discPath = std::move(onDisc.onDisc);
        folder.photos = std::move(onDisc.photos);
        folder.key = folder.discPath;
        std::replace(folder.key.begin(), folder.key.end(), '/', '_');
        folder.pagePrefix = Short(folder.key);
        for (int n = 2; !prefixes.insert(Lower(folder.pagePrefix)).second; ++n)
            folder.pagePrefix = Short(folder.key + "~" + std::to_string(n));
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::string SiteFolders::ViewPageName(const std::string& pagePrefix, std::size_t page) {
    return pagePrefix + "__VIEW__" + std::to_string(page) + ".htm";
}
