#include "photoindex/core/SiteFolders.h"

#include "burn/core/DiscContentAssembly.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

// The text after the first "@" of a plan entry (the whole entry when it has none).
std::string_view PathOf(std::string_view entry) {
    const auto at = entry.find('@');
    return at == std::string_view::npos ? entry : entry.substr(at + 1);
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// The folder that holds a photograph: its path up to (not including) the last "/".
std::string_view FolderOfPhoto(std::string_view entry) {
    const std::string_view path = PathOf(entry);
    const auto slash = path.rfind('/');
    return WithoutTrailingSlashes(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

// ASCII letters in lower case; other bytes as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::vector<SiteFolders::Folder> SiteFolders::Of(const std::vector<std::string>& discPhotos,
                                                 const std::vector<std::string>& discFolders,
                                                 const std::string& photoRoot) {
    // Each folder's photographs, found in one pass over the photo list.
    std::unordered_map<std::string_view, std::vector<std::size_t>> photosIn;
    for (std::size_t i = 0; i < discPhotos.size(); ++i)
        photosIn[FolderOfPhoto(discPhotos[i])].push_back(i);

    std::vector<Folder> folders;
    std::set<std::string, std::less<>> seen;
    std::set<std::string> prefixes; // lower case: page names must differ for Windows too
    for (const std::string& entry : discFolders) {
        const std::string_view path = WithoutTrailingSlashes(PathOf(entry));
        if (!seen.emplace(path).second)
            continue;
        const auto photos = photosIn.find(path);
        if (photos == photosIn.end())
            continue;
        Folder folder;
        folder.path = path;
        folder.photos = photos->second;
        const std::string onDisc = DiscContentAssembly::DiscFolderOf(folder.path, photoRoot);
        const auto first = onDisc.find_first_not_of('/');
        folder.discPath = first == std::string::npos ? std::string() : onDisc.substr(first);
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

std::string SiteFolders::FileNameOf(const std::string& discPhotoEntry) {
    const std::string_view path = PathOf(discPhotoEntry);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
