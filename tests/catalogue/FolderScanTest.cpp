/*
 * Tests the photo scan and the pieces around it: the extension filter, the filter setting, the
 * folder walk that writes matching paths into the pending list, and the check for whether a folder
 * holds any photo. It also tests PendingListBuilder, which takes the folder and filter from the
 * settings. Listed drives one scan into a truncated dbTemp.txt and reads the paths back.
 * ListingOrder supplies the file system's own entry order, so expectations follow the walk without
 * assuming a sort. LinkedTree builds trees with symbolic links to check that links are followed,
 * that each folder is walked once, and that broken or unreadable entries are reported while the
 * walk goes on.
 */
#include "catalogue/core/FolderScan.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/PendingListBuilder.h"

#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The extension is everything after the last dot of the whole path, compared case-insensitively
// against comma-separated patterns taken as written. So "/p/a.JPG.bak" has extension "bak" and
// fails, "*.*" accepts any extension, and empty pieces between commas add nothing.
TEST(MatchesFilter, Table) {
    // Copied into a std::string so every row holds its filter the same way.
    const std::string def = FileFilter::kDefault;
    const struct {
        const char* path;
        std::string filter;
        bool passes;
    } cases[] = {
        {"/p/a.jpg", def, true},
        {"/p/a.JPG", def, true},
        {"/p/a.JpEg", def, true},
        {"/p/a.png", def, true},
        {"/p/a.gif", def, true},
        {"/p/a.bmp", def, true},
        {"/p/a.JPG.bak", def, false},
        {"/p/Thumbs.db", def, false},
        {"/p/a.tiff", def, false},
        // No dot in the name: the extension is what follows the folder's dot.
        {"/p/trip.jpg/photo", def, false},
        {"/p/holiday.gif/IMG_0001", def, false},
        {"/p/holiday.gif/IMG_0001", "*.gif/IMG_0001", true},
        {"/photos/noextension", def, false},
        {"/p/a.xyz", "*.*", true},
        {"/p/a.xyz", "*.JPG, *.*", false}, // " *.*" has a space: it only matches extension "*"
        {"/p/a.jpg", "*.JPG, *.*", true},
        {"/p/a.xyz", "*.JPG,*.*", true},
        {"/p/a.jpg", ",,*.jpg,", true},
        {"/p/a.jpg", "", false},
        {"/p/a.", "*.", true}, // empty extensions match
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilter(c.path, c.filter), c.passes) << c.path << " with \"" << c.filter << "\"";
}

// An empty setting falls back to the default filter, and a longer one is cut to 1023 characters.
TEST(FileFilterSetting, DefaultAndLengthLimit) {
    EXPECT_EQ(FileFilter::FromSetting(""), FileFilter::kDefault);
    EXPECT_EQ(FileFilter::FromSetting("*.tif"), "*.tif");
    EXPECT_EQ(FileFilter::FromSetting(std::string(2000, 'x')).size(), 1023u);
}

// Truncates dbTemp.txt in the given log folder so only this scan's records are read back, and
// flushes before reading so the text includes everything the scan wrote.
std::vector<std::string> Listed(const std::string& folder, FolderScan& scan, TempDir& log) {
    LogFolderFile pending(log.Path(), "dbTemp.txt");
    EXPECT_TRUE(pending.Truncate());
    scan.ScanFolder(folder, pending);
    EXPECT_TRUE(pending.Flush());
    const std::string text = pending.ReadAll();
    std::vector<std::string> paths;
    for (auto p : FileRecord::Paths(text))
        paths.emplace_back(p);
    return paths;
}

// The entries of a folder in the order the file system lists them.
std::vector<std::string> ListingOrder(const std::string& folder) {
    // Skips the "." and ".." entries; used wherever the expected order, or which of two paths
    // wins, depends on the file system's order.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    closedir(dir);
    return names;
}

// Of the eight files only notes.txt fails the filter, leaving 7. A sub-folder's photos must appear
// where its entry comes in the parent's listing, not after the parent's own files.
TEST(FolderScan, SubFolderPhotosComeWhereTheWalkMeetsTheSubFolder) {
    TempDir photos, log;
    for (const char* name :
         {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "sub/x.jpg", "sub/y.png", "sub/deeper/z.gif", "notes.txt"})
        photos.Write(name, "x");
    FolderScan scan(FileFilter::kDefault);
    const auto listed = Listed(photos.Path(), scan, log);

    // Build what a depth-first walk in listing order yields.
    std::vector<std::string> expected;
    // Held in a std::function so the lambda can call itself for sub-folders.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        for (const auto& name : ListingOrder(folder)) {
            const std::string path = folder + "/" + name;
            if (fs::is_directory(path))
                walk(path);
            else if (MatchesFilter(path, FileFilter::kDefault))
                expected.push_back(path);
        }
    };
    walk(photos.Path());
    EXPECT_EQ(listed, expected);
    // Found() counts the matching paths written, 7 here.
    EXPECT_EQ(listed.size(), 7u);
    EXPECT_EQ(scan.Found(), 7u);
}

// A photo folder and a folder beside it, filled from short descriptions. A file or link name starting with "@/"
// lies in the folder beside, any other in the photo folder. A link target "^" is the photo folder's full path, one
// starting with "^/" or "@/" a full path inside the photo folder or the folder beside; any other target is kept
// as written (a relative one is read from the link's own folder).
struct LinkedTree {
    // Two separate temporary folders, so links can lead out of the photo tree.
    TempDir photos, outside;

    // rfind from position 0 can only match at the very start.
    static bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }
    // "^" gives the photos root, "^/real" gives photos/real, "@/phone" gives outside/phone, and
    // "sub/b.jpg" gives photos/sub/b.jpg.
    std::string Place(const std::string& name) const {
        if (name == "^")
            return photos.Path();
        if (StartsWith(name, "^/"))
            return photos / name.substr(2);
        return StartsWith(name, "@/") ? outside / name.substr(2) : photos / name;
    }
    // Files are made first and links after, each with its parent folders created. A target in none
    // of the placed forms goes to create_symlink unchanged, so ".." or "self" stays relative to
    // the link's own folder.
    void Fill(const std::vector<std::string>& files,
              const std::vector<std::pair<std::string, std::string>>& links) const {
        for (const auto& file : files) {
            fs::create_directories(fs::path(Place(file)).parent_path());
            std::ofstream(Place(file)) << "x";
        }
        for (const auto& [link, target] : links) {
            fs::create_directories(fs::path(Place(link)).parent_path());
            const bool placed = target == "^" || StartsWith(target, "^/") || StartsWith(target, "@/");
            fs::create_symlink(placed ? Place(target) : target, Place(link));
        }
    }
    // Turns names into full paths and sorts them, to compare with a sorted scan result.
    std::vector<std::string> InPhotos(std::vector<std::string> names) const {
        for (auto& name : names)
            name = photos / name;
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(FolderScan, LinksAreFollowedAndEachFolderIsWalkedOnce) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::pair<std::string, std::string>> links;
        std::vector<std::string> listed;     // in the photo folder
        std::vector<std::string> unreadable; // in the photo folder
    } cases[] = {
        {"a linked folder is listed under the link",
         {"a.jpg", "@/phone/b.jpg", "@/phone/sub/c.png", "@/phone/notes.txt"},
         {{"Phone", "@/phone"}},
         {"a.jpg", "Phone/b.jpg", "Phone/sub/c.png"},
         {}},
        {"a link to an ancestor ends there",
         {"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"},
         {{"sub/up", ".."}, {"sub/deeper/top", "^"}},
         {"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"},
         {}},
        {"a link to its own folder ends there",
         {"a.jpg", "sub/b.jpg"},
         {{"sub/here", "."}},
         {"a.jpg", "sub/b.jpg"},
         {}},
        {"a linked folder that links back ends there",
         {"a.jpg", "@/phone/b.jpg"},
         {{"Phone", "@/phone"}, {"@/phone/back", "^"}},
         {"a.jpg", "Phone/b.jpg"},
         {}},
        {"a linked photo is listed under the link when it is a photo",
         {"a.jpg", "@/b.jpg"},
         {{"linked.jpg", "@/b.jpg"}, {"linked.txt", "@/b.jpg"}, {"device.jpg", "/dev/null"}},
         {"a.jpg", "linked.jpg"},
         {}},
        {"a link that leads nowhere is reported and the walk goes on",
         {"a.jpg", "sub/b.jpg"},
         {{"gone", "@/missing"}, {"sub/gone.jpg", "@/missing.jpg"}},
         {"a.jpg", "sub/b.jpg"},
         {"gone", "sub/gone.jpg"}},
        {"a link to itself is reported", {"a.jpg"}, {{"self", "self"}}, {"a.jpg"}, {"self"}},
    };
    // Each row gets a fresh tree, log folder and scan.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedTree tree;
        tree.Fill(c.files, c.links);
        TempDir log;
        FolderScan scan(FileFilter::kDefault);
        EXPECT_EQ(Sorted(Listed(tree.photos.Path(), scan, log)), tree.InPhotos(c.listed));
        EXPECT_EQ(Sorted(scan.UnreadableFolders()), tree.InPhotos(c.unreadable));
        EXPECT_EQ(scan.Found(), c.listed.size());
    }
}

// In both rows the photo folder has a.jpg and real/b.jpg, and outside/phone holds another b.jpg. A
// folder reached by two paths is walked only under the one met first, so its b.jpg appears once,
// and the second path is not reported as unreadable.
TEST(FolderScan, AFolderReachedTwiceIsListedUnderTheFirstPathOnly) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;
        std::string one, other;              // the two ways to the folder holding b.jpg
        std::vector<std::string> alsoListed; // besides b.jpg
    } cases[] = {
        {"two links to one folder", {{"one", "@/phone"}, {"two", "@/phone"}}, "one", "two", {"a.jpg", "real/b.jpg"}},
        {"a link to a folder walked directly", {{"alias", "^/real"}}, "alias", "real", {"a.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedTree tree;
        tree.Fill({"a.jpg", "@/phone/b.jpg", "real/b.jpg"}, c.links);
        // The walk takes the entries in listing order, so the first of the two in the listing wins.
        const auto order = ListingOrder(tree.photos.Path());
        // Both names are entries of the photo folder, so comparing the two iterators gives their
        // listing order.
        const bool oneFirst =
            std::find(order.begin(), order.end(), c.one) < std::find(order.begin(), order.end(), c.other);
        std::vector<std::string> expected = c.alsoListed;
        expected.push_back((oneFirst ? c.one : c.other) + "/b.jpg");
        TempDir log;
        FolderScan scan(FileFilter::kDefault);
        EXPECT_EQ(Sorted(Listed(tree.photos.Path(), scan, log)), tree.InPhotos(expected));
        EXPECT_TRUE(scan.UnreadableFolders().empty());
    }
}

// Names holding the record tags cannot be written as records, so 2 of the 3 files are left out and
// reported.
TEST(FolderScan, PathsThatCannotBeStoredAreLeftOutAndReported) {
    TempDir photos, log;
    photos.Write("good.jpg", "x");
    photos.Write("bad<FILE>name.jpg", "x");
    photos.Write("also</FILE>bad.jpg", "x");
    FolderScan scan(FileFilter::kDefault);
    EXPECT_EQ(Listed(photos.Path(), scan, log), (std::vector<std::string>{photos / "good.jpg"}));
    EXPECT_EQ(scan.UnstorablePaths().size(), 2u);
}

// Path bytes are kept as they are: the listed path equals the written name and still exists.
TEST(FolderScan, NamesThatAreNotUtf8Survive) {
    TempDir photos, log;
    const std::string name = "caf\xe9 \xff.jpg"; // Latin-1 bytes, not UTF-8
    photos.Write(name, "x");
    FolderScan scan(FileFilter::kDefault);
    const auto listed = Listed(photos.Path(), scan, log);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], photos / name);
    EXPECT_TRUE(fs::exists(listed[0]));
}

// One locked folder sits inside the photo folder and one outside it, reached by a link, and a
// further link leads to a file under the outside one. The scan runs as an unprivileged user,
// because a root user reads folders whatever their permissions. All three blocked entries are
// reported by their paths in the photo folder.
TEST(FolderScan, UnreadableFolderIsSkippedAndTheWalkGoesOn) {
    TempDir photos, outside, log;
    photos.Write("a.jpg", "x");
    photos.Write("locked/b.jpg", "x");
    photos.Write("open/c.jpg", "x");
    outside.Write("locked/d.jpg", "x");
    fs::create_symlink(outside / "locked", photos / "linked-locked");    // a link to a folder that cannot be read
    fs::create_symlink(outside / "locked/d.jpg", photos / "behind.jpg"); // a link through it
    // Everything else is opened to all users so only the two locked folders block the walk.
    for (const auto& folder : {photos.Path(), outside.Path(), log.Path(), photos / "open"})
        fs::permissions(folder, fs::perms::all);
    fs::permissions(photos / "locked", fs::perms::none);
    fs::permissions(outside / "locked", fs::perms::none);
    const bool ok = AsUnprivilegedUser([&] {
        FolderScan scan(FileFilter::kDefault);
        return Sorted(Listed(photos.Path(), scan, log)) ==
                   std::vector<std::string>{photos / "a.jpg", photos / "open/c.jpg"} &&
               Sorted(scan.UnreadableFolders()) ==
                   std::vector<std::string>{photos / "behind.jpg", photos / "linked-locked", photos / "locked"};
    });
    EXPECT_TRUE(ok);
}

// ContainsPhoto is true only when a path at any depth passes the filter, following links to
// folders and to photos. Loops, a dangling link, an empty folder and a folder that does not exist
// all give false.
TEST(FolderScan, ContainsPhoto) {
    TempDir dir;
    dir.Write("none/Thumbs.db", "x");
    dir.Write("none/a.JPG.bak", "x");
    dir.Write("deep/1/2/3/photo.jpeg", "x");
    dir.Mkdir("empty");
    dir.Mkdir("linked-folder");
    fs::create_symlink(dir / "deep", dir / "linked-folder/Phone");
    dir.Mkdir("linked-photo");
    fs::create_symlink(dir / "deep/1/2/3/photo.jpeg", dir / "linked-photo/p.jpg");
    dir.Write("loop/Thumbs.db", "x");
    // "." makes loop/here lead back to loop, and loop/again leads there by full path: two ways
    // round, with only Thumbs.db to find.
    fs::create_symlink(".", dir / "loop/here");
    fs::create_symlink(dir / "loop", dir / "loop/again");
    dir.Mkdir("dangling");
    // gone.jpg passes the filter by name, but its target does not exist.
    fs::create_symlink(dir / "missing", dir / "dangling/gone.jpg");
    const struct {
        const char* folder;
        bool contains;
    } cases[] = {
        {"none", false},         {"deep", true},         {"empty", false}, {"missing", false},
        {"linked-folder", true}, {"linked-photo", true}, {"loop", false},  {"dangling", false},
    };
    for (const auto& c : cases) {
        FolderScan scan(FileFilter::kDefault);
        EXPECT_EQ(scan.ContainsPhoto(dir / c.folder), c.contains) << c.folder;
    }
}

// The settings give the folder and the "*.tif" filter, so only b.tif is listed and the stale
// pending text is replaced. EnsureExists creates the settings file before SetValue writes to it.
TEST(PendingListBuilder, ListsDesignatedFolderWithFilterFromSettings) {
    TempDir dir;
    dir.Write("photos/a.jpg", "x");
    dir.Write("photos/b.tif", "x");
    const std::string ini = dir / "ORV.INI";
    EXPECT_TRUE(SettingsFile(ini).EnsureExists());
    ASSERT_TRUE(IniFile::SetValue("ImageFolder", dir / "photos", "Settings", ini));
    ASSERT_TRUE(IniFile::SetValue("FileFilter", "*.tif", "Settings", ini));
    dir.Write("LOG/dbTemp.txt", "<FILE>/stale.jpg</FILE>");
    PendingListBuilder builder(ini, dir / "LOG/");
    ASSERT_TRUE(builder.Build());
    EXPECT_TRUE(builder.Walked());
    EXPECT_EQ(TempDir::Read(dir / "LOG/dbTemp.txt"), "<FILE>" + dir / "photos/b.tif" + "</FILE>");
}

// With no ImageFolder set, Build still succeeds without walking, creates LOG and leaves an empty
// dbTemp.txt.
TEST(PendingListBuilder, NoFolderEmptiesThePendingListAndCreatesTheLogFolder) {
    TempDir dir;
    const std::string ini = dir / "ORV.INI";
    EXPECT_TRUE(SettingsFile(ini).EnsureExists());
    PendingListBuilder builder(ini, dir / "LOG/");
    ASSERT_TRUE(builder.Build());
    EXPECT_FALSE(builder.Walked());
    EXPECT_TRUE(fs::exists(dir / "LOG/dbTemp.txt"));
    EXPECT_EQ(TempDir::Read(dir / "LOG/dbTemp.txt"), "");
}

// An existing folder with no files gives an empty pending list.
TEST(PendingListBuilder, EmptyFolderGivesEmptyList) {
    TempDir dir;
    dir.Mkdir("photos");
    const std::string ini = dir / "ORV.INI";
    EXPECT_TRUE(SettingsFile(ini).EnsureExists());
    ASSERT_TRUE(IniFile::SetValue("ImageFolder", dir / "photos", "Settings", ini));
    PendingListBuilder builder(ini, dir / "LOG/");
    ASSERT_TRUE(builder.Build());
    EXPECT_EQ(TempDir::Read(dir / "LOG/dbTemp.txt"), "");
}

} // namespace
