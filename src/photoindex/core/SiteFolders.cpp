#include "photoindex/core/SiteFolders.h"

#include "disclayout/DiscLayout.h"

#include <algorithm>
#include <set>

namespace {

// ASCII letters in lower case; other bytes as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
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
        folder.pagePrefix = folder.key;
        for (int n = 2; !prefixes.insert(Lower(folder.pagePrefix)).second; ++n)
            folder.pagePrefix = folder.key + "~" + std::to_string(n);
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::string SiteFolders::ViewPageName(const std::string& pagePrefix, std::size_t page) {
    return pagePrefix + "__VIEW__" + std::to_string(page) + ".htm";
}
