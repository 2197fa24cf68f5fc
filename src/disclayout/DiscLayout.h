#pragma once

#include "disclayout/DiscNames.h"
#include "wizard/PlannedPhoto.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Where things lie on a disc Orvanel writes: what the planner, the disc content assembly, the photo index and the
// checksum list all agree on. docs/disc-layout.md describes it for readers of a disc.
//
// Every photograph lies in one folder at the disc's root, named like the designated folder (the photo folder the
// user chose), at its path below the designated folder: /home/anna/Photos/2024/New Year's Eve/a.jpg goes to
// Photos/2024/New Year's Eve/a.jpg on every disc of every backup, whatever else the backup holds. The disc's root
// holds nothing else but what Orvanel itself puts there (kReservedRootNames); a designated folder whose name is one
// of those, compared as Windows compares names, gets a replacement name (DiscNames::Replacement). When the
// designated folder is the file system's root (or none is given), and for a photograph outside the designated
// folder, the folder at the root is kFileSystemFolder and the path below it is the photograph's whole path.
//
// Each name along the path is the name on the computer when every tree of the disc holds it alike
// (DiscNames::Holds) and no name before it in its folder (in byte order, names that are kept first) is the same to
// Windows; otherwise it is DiscNames::Replacement of it, with the attempt raised until it meets no name of the
// folder. The photo index site is a folder of its own at the root.
namespace DiscLayout {

// What Orvanel itself puts at a disc's root.
// The photo index site's folder.
inline constexpr const char* kSiteFolder = "Photo Index Files";
// The start page, which leads to the photo index.
inline constexpr const char* kStartPage = "index.htm";
// The start-up file Windows reads when the disc goes in, and the drive's icon it names.
inline constexpr const char* kAutorunFile = "autorun.inf";
inline constexpr const char* kDiscIcon = "orvanel.ico";
// The checksum list of every other file of the disc.
inline constexpr const char* kChecksumList = "SHA256SUMS";
// The catalogue of everything backed up so far.
inline constexpr const char* kCatalogueFolder = "Orvanel Catalogue";
// What the recovery data after the file system is, and how to repair a disc with it (docs/recovery-format.md).
inline constexpr const char* kRecoveryText = "RECOVERY.TXT";
// The folder of photographs by their whole path: those outside the designated folder, and all of them when the
// designated folder is the file system's root.
inline constexpr const char* kFileSystemFolder = "File System";
// No photo folder at the root takes one of these names, compared as Windows compares names.
inline constexpr std::array<const char*, 8> kReservedRootNames = {kSiteFolder,       kStartPage,    kAutorunFile,
                                                                  kDiscIcon,         kChecksumList, kCatalogueFolder,
                                                                  kFileSystemFolder, kRecoveryText};

// Whether `name` is one of kReservedRootNames to Windows (without regard to case).
bool IsReservedRootName(std::string_view name);

// The designated folder's name on the disc: its last component when every tree holds it and it is not reserved,
// else its replacement; kFileSystemFolder for the file system's root ("/") and for none (""). Trailing "/" are
// dropped first.
std::string RootFolderOf(const std::string& designatedFolder);

// The disc paths of a backup's photographs. The names of each folder are decided among all the photographs given,
// so that the same photographs always get the same paths.
class DiscPaths {
public:
    DiscPaths() = default;
    // `photos`: the backup's photographs; `others`: more photographs of the designated folder whose names count
    // when names are decided (every photograph the folder holds, so that an only-new backup decides as a full one
    // does). Full paths, raw bytes, in any order.
    DiscPaths(const std::string& designatedFolder, const std::vector<std::string>& photos,
              const std::vector<std::string>& others = {});

    // Where `photo` lies on its disc, from the root without a leading "/" ("Photos/2005/June/a.jpg"). A photograph
    // that was not given gets the names decided for its folders, and its own decided alone.
    std::string Of(const std::string& photo) const;
    // The designated folder as given, without trailing "/".
    const std::string& DesignatedFolder() const { return designated_; }
    // RootFolderOf(DesignatedFolder()).
    const std::string& RootFolder() const { return root_; }

private:
    // A name in a folder: its bytes, and whether it is a file (a photograph) rather than a folder.
    using Child = std::pair<std::string, bool>;
    // A photograph's folders and name below its folder at the disc root, and which that folder is.
    struct Split {
        bool inside = false;
        std::vector<std::string_view> components;
    };
    Split SplitPath(std::string_view photo) const;
    // The folder of the photograph added before (its path up to its last "/") and the names in it: a photograph of
    // the same folder only adds its own name there.
    struct LastFolder {
        std::string path;
        std::map<Child, std::string>* names = nullptr;
    };
    void Add(std::string_view photo, LastFolder& last);
    static void Decide(std::map<Child, std::string>& children);

    std::string designated_;
    std::string root_ = kFileSystemFolder;
    // Per folder on the computer ("D" below the designated folder, "F" below the file system's root, followed by
    // "/" and a component per level): the disc name of each name in it.
    std::unordered_map<std::string, std::map<Child, std::string>> folders_;
};

// Where `photo` lies on its disc when it is the only photograph of its backup: DiscPaths(designatedFolder,
// {photo}).Of(photo).
std::string DiscPathOf(const std::string& photo, const std::string& designatedFolder);
// The folder part of a path: up to (not including) its last "/"; "" when it has none.
std::string_view FolderOf(std::string_view path);
// The name part of a path: after its last "/".
std::string_view NameOf(std::string_view path);

// One photo folder of a disc.
struct Folder {
    // On the computer: /home/anna/Pictures/2006/Beach ("" for the file system's root).
    std::string source;
    // On the disc, from its root without a leading "/": Pictures/2006/Beach.
    std::string onDisc;
    // The folder's photographs: indexes into the disc's photo list, in list order.
    std::vector<std::size_t> photos;
};
// The distinct photo folders of a disc's photographs, in the byte order of their paths on the computer.
std::vector<Folder> FoldersOf(const std::vector<PlannedPhoto>& photos);

} // namespace DiscLayout
