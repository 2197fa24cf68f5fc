/*
 * Works out where photos go on the disc. DiscPaths first collects every source path into folder
 * keys, "D" for paths under the designated folder and "F" for the rest. Decide then gives each
 * folder's children disc names, keeping the names DiscNames::Holds allows, replacing the others
 * and avoiding names equal under WindowsKey. Of walks a photo's components through the same keys
 * under the root folder or kFileSystemFolder, using AloneName for anything never added. FoldersOf
 * groups planned photos by source folder in byte order.
 */
#include "disclayout/DiscLayout.h"

#include <algorithm>
#include <set>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    // A path made only of slashes becomes empty.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

DiscNames::Kind KindOf(bool file) {
    return file ? DiscNames::Kind::File : DiscNames::Kind::Folder;
}

// The name a component gets when nothing else in its folder is known.
std::string AloneName(std::string_view name, bool file) {
    return DiscNames::Holds(name) ? std::string(name) : DiscNames::Replacement(name, KindOf(file));
}

} // namespace

namespace DiscLayout {

bool IsReservedRootName(std::string_view name) {
    // Names are compared by their WindowsKey, so any two names WindowsKey maps alike count as the
    // same.
    const std::string key = DiscNames::WindowsKey(name);
    return std::any_of(kReservedRootNames.begin(), kReservedRootNames.end(),
                       [&](const char* reserved) { return DiscNames::WindowsKey(reserved) == key; });
}

std::string RootFolderOf(const std::string& designatedFolder) {
    const std::string folder = WithoutTrailingSlashes(designatedFolder);
    // An empty or all-slash folder gives kFileSystemFolder.
    if (folder.empty())
        return kFileSystemFolder;
    const std::string_view name = NameOf(folder);
    if (DiscNames::Holds(name) && !IsReservedRootName(name))
        return std::string(name);
    // Replacement attempts are tried in order, and the first that is not a reserved root name is
    // taken.
    for (unsigned attempt = 0;; ++attempt) {
        std::string replaced = DiscNames::Replacement(name, DiscNames::Kind::Folder, attempt);
        if (!IsReservedRootName(replaced))
            return replaced;
    }
}

DiscPaths::DiscPaths(const std::string& designatedFolder, const std::vector<std::string>& photos,
                     const std::vector<std::string>& others)
    : designated_(WithoutTrailingSlashes(designatedFolder)), root_(RootFolderOf(designated_)) {
    LastFolder last;
    for (const std::string& photo : photos)
        Add(photo, last);
    for (const std::string& photo : others)
        Add(photo, last);
    // Names are decided only after all photos are added, so each folder knows every sibling.
    for (auto& [folder, children] : folders_)
        Decide(children);
}

DiscPaths::Split DiscPaths::SplitPath(std::string_view photo) const {
    Split split;
    std::string_view rest = photo;
    // Only paths strictly under the designated folder count: the next byte must be '/' and
    // something must follow. With /a/b, the path /a/b/c.jpg is inside with rest c.jpg, while
    // /a/bc/x.jpg is not.
    if (!designated_.empty() && photo.size() > designated_.size() + 1 &&
        photo.compare(0, designated_.size(), designated_) == 0 && photo[designated_.size()] == '/') {
        split.inside = true;
        rest = photo.substr(designated_.size() + 1);
    }
    // Empty components from leading or doubled slashes are skipped, so "x//y.jpg" gives {x,
    // y.jpg}. start may pass the end by one, which ends the loop after the last component.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start)
            split.components.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return split;
}

void DiscPaths::Add(std::string_view photo, LastFolder& last) {
    const auto slash = photo.rfind('/');
    // A photo in the same folder as the previously added one goes straight into that folder's
    // children, skipping SplitPath.
    if (last.names && slash != std::string_view::npos && slash + 1 < photo.size() &&
        photo.substr(0, slash) == last.path) {
        last.names->try_emplace(Child{std::string(photo.substr(slash + 1)), true});
        return;
    }
    const Split split = SplitPath(photo);
    // The D and F prefixes keep the two trees apart even when their relative paths match.
    std::string folder = split.inside ? "D" : "F";
    last.names = nullptr;
    for (std::size_t i = 0; i < split.components.size(); ++i) {
        const bool file = i + 1 == split.components.size();
        auto& names = folders_[folder];
        names.try_emplace(Child{std::string(split.components[i]), file});
        // The shortcut is kept only for a path with a slash and a non-empty name after it.
        if (file && slash != std::string_view::npos && slash + 1 < photo.size()) {
            last.path = std::string(photo.substr(0, slash));
            last.names = &names;
        }
        if (!file) {
            // Keys are built from the source components, not from decided names, which is how Of
            // finds them again.
            folder += '/';
            folder += split.components[i];
        }
    }
}

// Names that every tree holds keep them, in byte order, as long as Windows has not seen them in the folder; then
// the others get replacements, in byte order, each with the first attempt that Windows has not seen.
void DiscPaths::Decide(std::map<Child, std::string>& children) {
    std::set<std::string> taken;
    std::vector<std::pair<const Child, std::string>*> replaced;
    for (auto& entry : children) {
        // Among names equal under WindowsKey, the first in map order keeps its name and the later
        // ones are replaced.
        const std::string& name = entry.first.first;
        if (DiscNames::Holds(name) && taken.insert(DiscNames::WindowsKey(name)).second)
            entry.second = name;
        else
            replaced.push_back(&entry);
    }
    for (auto* entry : replaced) {
        const auto& [name, file] = entry->first;
        // Each candidate reserves its key too, so two replacements never collide with each other
        // or with kept names.
        for (unsigned attempt = 0; entry->second.empty(); ++attempt) {
            std::string candidate = DiscNames::Replacement(name, KindOf(file), attempt);
            if (taken.insert(DiscNames::WindowsKey(candidate)).second)
                entry->second = std::move(candidate);
        }
    }
}

std::string DiscPaths::Of(const std::string& photo) const {
    const Split split = SplitPath(photo);
    std::string path = split.inside ? root_ : kFileSystemFolder;
    std::string folder = split.inside ? "D" : "F";
    for (std::size_t i = 0; i < split.components.size(); ++i) {
        const bool file = i + 1 == split.components.size();
        const std::string_view name = split.components[i];
        // decided stays empty for a component never added, and AloneName is used in its place.
        std::string decided;
        if (const auto known = folders_.find(folder); known != folders_.end())
            if (const auto child = known->second.find(Child{std::string(name), file}); child != known->second.end())
                decided = child->second;
        path += '/';
        path += decided.empty() ? AloneName(name, file) : decided;
        if (!file) {
            folder += '/';
            folder += name;
        }
    }
    return path;
}

std::string DiscPathOf(const std::string& photo, const std::string& designatedFolder) {
    // Lays out one photo alone, so no siblings can force a replacement name.
    return DiscPaths(designatedFolder, {photo}).Of(photo);
}

std::string_view FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<Folder> FoldersOf(const std::vector<PlannedPhoto>& photos) {
    // Byte order: std::string compares its characters as unsigned bytes.
    std::map<std::string_view, std::size_t> index;
    std::vector<Folder> folders;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const std::string_view source = FolderOf(photos[i].source);
        // The first photo of a source folder fixes the group's disc folder; later photos only add
        // their indices, in input order.
        auto [at, added] = index.emplace(source, folders.size());
        if (added)
            folders.push_back({std::string(source), std::string(FolderOf(photos[i].discPath)), {}});
        folders[at->second].photos.push_back(i);
    }
    std::vector<Folder> sorted;
    sorted.reserve(folders.size());
    // The map is iterated in byte order of the source folders. Its keys view the strings in
    // photos, which outlive the function.
    for (const auto& [source, at] : index)
        sorted.push_back(std::move(folders[at]));
    return sorted;
}

} // namespace DiscLayout
