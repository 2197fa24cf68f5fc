#include "disclayout/DiscLayout.h"

#include <algorithm>
#include <map>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Rooted(const std::string& path) {
    return !path.empty() && path.front() == '/' ? path : "/" + path;
}

} // namespace

namespace DiscLayout {

std::string DiscFolderOf(const std::string& photoFolder, const std::string& photoRoot) {
    const std::string folder = WithoutTrailingSlashes(photoFolder);
    const std::string root = WithoutTrailingSlashes(photoRoot);
    if (folder == root) {
        // The root's own photographs: a folder named like the root's last component ("/" for the file system's
        // root, which has none).
        const auto slash = root.rfind('/');
        return "/" + (slash == std::string::npos ? root : root.substr(slash + 1));
    }
    if (!root.empty() && folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
        folder[root.size()] == '/')
        return folder.substr(root.size());
    // Below an empty root, or (when given a folder outside the root) its whole path.
    return Rooted(folder);
}

std::string_view FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string DiscPathOf(const std::string& photo, const std::string& photoRoot) {
    const std::string folder = DiscFolderOf(std::string(FolderOf(photo)), photoRoot);
    const std::string_view name = NameOf(photo);
    if (folder == "/")
        return std::string(name);
    std::string path = folder.substr(1);
    path += '/';
    path += name;
    return path;
}

std::vector<Folder> FoldersOf(const std::vector<PlannedPhoto>& photos) {
    // Byte order: std::string compares its characters as unsigned bytes.
    std::map<std::string_view, std::size_t> index;
    std::vector<Folder> folders;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const std::string_view source = FolderOf(photos[i].source);
        auto [at, added] = index.emplace(source, folders.size());
        if (added)
            folders.push_back({std::string(source), std::string(FolderOf(photos[i].discPath)), {}});
        folders[at->second].photos.push_back(i);
    }
    std::vector<Folder> sorted;
    sorted.reserve(folders.size());
    for (const auto& [source, at] : index)
        sorted.push_back(std::move(folders[at]));
    return sorted;
}

} // namespace DiscLayout
