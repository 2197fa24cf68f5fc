#include "catalogue/core/FolderScan.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/PendingListBuilder.h"

#include "support/TempDir.h"

#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(MatchesFilter, Table) {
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

TEST(FileFilterSetting, DefaultAndLengthLimit) {
    EXPECT_EQ(FileFilter::FromSetting(""), FileFilter::kDefault);
    EXPECT_EQ(FileFilter::FromSetting("*.tif"), "*.tif");
    EXPECT_EQ(FileFilter::FromSetting(std::string(2000, 'x')).size(), 1023u);
}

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
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    closedir(dir);
    return names;
}

TEST(FolderScan, SubFolderPhotosComeWhereTheWalkMeetsTheSubFolder) {
    TempDir photos, log;
    for (const char* name :
         {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "sub/x.jpg", "sub/y.png", "sub/deeper/z.gif", "notes.txt"})
        photos.Write(name, "x");
    FolderScan scan(FileFilter::kDefault);
    const auto listed = Listed(photos.Path(), scan, log);

    // Build what a depth-first walk in listing order yields.
    std::vector<std::string> expected;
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
    EXPECT_EQ(listed.size(), 7u);
    EXPECT_EQ(scan.Found(), 7u);
}

TEST(FolderScan, LinksToFoldersAreNotFollowedLinkedPhotosAreListed) {
    TempDir photos, outside, log;
    photos.Write("a.jpg", "x");
    outside.Write("elsewhere.jpg", "x");
    fs::create_directory_symlink(photos.Path(), photos / "loop");        // a loop back to the top
    fs::create_directory_symlink(outside.Path(), photos / "linked-dir"); // a folder elsewhere
    fs::create_symlink(outside / "elsewhere.jpg", photos / "linked.jpg");
    fs::create_symlink(outside / "missing.jpg", photos / "dangling.jpg");
    FolderScan scan(FileFilter::kDefault);
    auto listed = Listed(photos.Path(), scan, log);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{photos / "a.jpg", photos / "linked.jpg"}));
}

TEST(FolderScan, PathsThatCannotBeStoredAreLeftOutAndReported) {
    TempDir photos, log;
    photos.Write("good.jpg", "x");
    photos.Write("bad<FILE>name.jpg", "x");
    photos.Write("also</FILE>bad.jpg", "x");
    FolderScan scan(FileFilter::kDefault);
    EXPECT_EQ(Listed(photos.Path(), scan, log), (std::vector<std::string>{photos / "good.jpg"}));
    EXPECT_EQ(scan.UnstorablePaths().size(), 2u);
}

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

// Runs `body` as an unprivileged user (root reads every folder), in a child process when this one is root;
// returns whether it succeeded.
bool AsUnprivilegedUser(const std::function<bool()>& body) {
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderScan, UnreadableFolderIsSkippedAndTheWalkGoesOn) {
    TempDir photos, log;
    photos.Write("a.jpg", "x");
    photos.Write("locked/b.jpg", "x");
    photos.Write("open/c.jpg", "x");
    for (const auto& folder : {photos.Path(), log.Path(), photos / "open"})
        fs::permissions(folder, fs::perms::all);
    fs::permissions(photos / "locked", fs::perms::none);
    const bool ok = AsUnprivilegedUser([&] {
        FolderScan scan(FileFilter::kDefault);
        auto listed = Listed(photos.Path(), scan, log);
        std::sort(listed.begin(), listed.end());
        return listed == std::vector<std::string>{photos / "a.jpg", photos / "open/c.jpg"} &&
               scan.UnreadableFolders() == std::vector<std::string>{photos / "locked"};
    });
    EXPECT_TRUE(ok);
}

TEST(FolderScan, ContainsPhoto) {
    TempDir dir;
    dir.Write("none/Thumbs.db", "x");
    dir.Write("none/a.JPG.bak", "x");
    dir.Write("deep/1/2/3/photo.jpeg", "x");
    dir.Mkdir("empty");
    FolderScan scan(FileFilter::kDefault);
    EXPECT_FALSE(scan.ContainsPhoto(dir / "none"));
    EXPECT_TRUE(scan.ContainsPhoto(dir / "deep"));
    EXPECT_FALSE(scan.ContainsPhoto(dir / "empty"));
    EXPECT_FALSE(scan.ContainsPhoto(dir / "missing"));
}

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
