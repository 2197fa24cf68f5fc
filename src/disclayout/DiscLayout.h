#pragma once

#include "wizard/PlannedPhoto.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where things lie on a disc Orvanel writes: what the planner, the disc content assembly, the photo index and the
// checksum list all agree on.
//
// A photo folder goes onto the disc as its path below the photo root (the deepest folder that holds every
// photograph of the backup), the root cut off as a whole leading part: /Photos/2005/June goes to /2005/June, and
// /Photos/Trips/Photos to /Trips/Photos. Photographs that lie in the root itself go into a folder named like the
// root's last component (/Photos/c.jpg goes to /Photos/c.jpg). When the photographs share no folder but the file
// system's root, the photo root is empty: each folder keeps its whole path, and photographs that lie in "/" itself
// go to the disc's root. A photograph keeps its own name. The photo index site is a folder of its own at the root.
namespace DiscLayout {

// The photo index site's folder at the disc root.
inline constexpr const char* kSiteFolder = "Photo Index Files";
// The copy of the backup catalogue every disc carries: a folder at the disc root.
inline constexpr const char* kCatalogueFolder = "Orvanel Catalogue";

// The folder on the disc of a photo folder, with a leading "/" and without a trailing one ("/2005/June"; the disc's
// root is "/"). Both folders are given without a trailing "/"; one ending with "/" is taken without it.
std::string DiscFolderOf(const std::string& photoFolder, const std::string& photoRoot);
// Where a photograph lies on its disc, from the root without a leading "/" ("2005/June/a.jpg").
std::string DiscPathOf(const std::string& photo, const std::string& photoRoot);
// The folder part of a path: up to (not including) its last "/"; "" when it has none.
std::string_view FolderOf(std::string_view path);
// The name part of a path: after its last "/".
std::string_view NameOf(std::string_view path);

// One photo folder of a disc.
struct Folder {
    // On the computer: /home/anna/Pictures/2006/Beach ("" for the file system's root).
    std::string source;
    // On the disc, from its root without a leading "/": 2006/Beach ("" for the disc's root).
    std::string onDisc;
    // The folder's photographs: indexes into the disc's photo list, in list order.
    std::vector<std::size_t> photos;
};
// The distinct photo folders of a disc's photographs, in the byte order of their paths on the computer.
std::vector<Folder> FoldersOf(const std::vector<PlannedPhoto>& photos);

} // namespace DiscLayout
