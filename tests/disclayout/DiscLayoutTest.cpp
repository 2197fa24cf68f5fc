#include "disclayout/DiscLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using DiscLayout::DiscPaths;

struct RootCase {
    const char* name;
    std::string designated;
    std::string root;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

class RootFolder : public testing::TestWithParam<RootCase> {};

TEST_P(RootFolder, IsTheDesignatedFoldersNameUnlessTheDiscRootKeepsIt) {
    EXPECT_EQ(DiscLayout::RootFolderOf(GetParam().designated), GetParam().root);
}

// The hashes are FNV-1a of the folder's name, worked out on their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootFolder,
    testing::Values(RootCase{"ItsName", "/home/anna/Photos", "Photos"},
                    RootCase{"TrailingSlashes", "/home/anna/Photos//", "Photos"},
                    RootCase{"FileSystemRoot", "/", "File System"}, RootCase{"NoFolder", "", "File System"},
                    RootCase{"NamedLikeTheStartUpFile", "/home/anna/autorun.inf", "autorun.inf~f65e2ff2"},
                    RootCase{"NamedLikeTheChecksumList", "/home/anna/SHA256SUMS", "SHA256SUMS~36f037d2"},
                    RootCase{"NamedLikeTheFileSystemFolder", "/mnt/File System", "File System~e8fe93f8"},
                    RootCase{"NameNoTreeHoldsAlike", "/home/anna/Photos:2024", "Photos_2024~9ebc2dba"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every name Orvanel puts at a disc's root is reserved, in any case, as Windows compares names.
TEST(DiscLayout, ReservedRootNamesInAnyCase) {
    for (const char* name : DiscLayout::kReservedRootNames) {
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(DiscLayout::IsReservedRootName(name)) << name;
        EXPECT_TRUE(DiscLayout::IsReservedRootName(lower)) << lower;
        EXPECT_NE(DiscLayout::RootFolderOf("/x/" + lower), lower);
        EXPECT_FALSE(DiscLayout::IsReservedRootName(DiscLayout::RootFolderOf("/x/" + lower))) << lower;
    }
    EXPECT_FALSE(DiscLayout::IsReservedRootName("Photos"));
    EXPECT_FALSE(DiscLayout::IsReservedRootName("index.html"));
}

// A backup's photographs, each with the disc path it gets.
using Places = std::map<std::string, std::string>;

Places PlacesOf(const DiscPaths& paths, const std::vector<std::string>& photos) {
    Places places;
    for (const std::string& photo : photos)
        places[photo] = paths.Of(photo);
    return places;
}

// No two photographs share a disc path, not even to Windows, and every name of every path holds everywhere.
void ExpectOneToOne(const Places& places) {
    std::set<std::string> keys;
    for (const auto& [photo, discPath] : places) {
        EXPECT_TRUE(keys.insert(DiscNames::WindowsKey(discPath)).second) << photo << " -> " << discPath;
        for (std::size_t start = 0; start <= discPath.size();) {
            const std::size_t end = std::min(discPath.find('/', start), discPath.size());
            EXPECT_TRUE(DiscNames::Holds(discPath.substr(start, end - start))) << discPath;
            start = end + 1;
        }
    }
}

TEST(DiscPaths, PhotographsGoBelowTheDesignatedFoldersName) {
    const std::vector<std::string> photos = {"/home/anna/Photos/2024/New Year's Eve/a.jpg",
                                             "/home/anna/Photos/2024/b.jpg",
                                             "/home/anna/Photos/c.jpg",
                                             "/home/anna/Photos/Photos/c.jpg",
                                             "/home/anna/Photos/autorun.inf/d.jpg",
                                             "/home/anna/Photos/SHA256SUMS/e.jpg"};
    const Places places = PlacesOf(DiscPaths("/home/anna/Photos", photos), photos);
    EXPECT_EQ(places, (Places{{photos[0], "Photos/2024/New Year's Eve/a.jpg"},
                              {photos[1], "Photos/2024/b.jpg"},
                              {photos[2], "Photos/c.jpg"},
                              {photos[3], "Photos/Photos/c.jpg"},
                              {photos[4], "Photos/autorun.inf/d.jpg"},
                              {photos[5], "Photos/SHA256SUMS/e.jpg"}}));
    ExpectOneToOne(places);
}

// Whatever else a backup holds, a photograph keeps its place: one sub-folder alone, or one photograph alone.
TEST(DiscPaths, APhotographsPlaceDoesNotDependOnTheRestOfTheBackup) {
    const std::string photo = "/home/anna/Photos/2024/New Year's Eve/a.jpg";
    const std::vector<std::string> all = {photo, "/home/anna/Photos/2023/x.jpg", "/home/anna/Photos/y.jpg"};
    const std::string full = DiscPaths("/home/anna/Photos", all).Of(photo);
    EXPECT_EQ(full, "Photos/2024/New Year's Eve/a.jpg");
    EXPECT_EQ(DiscPaths("/home/anna/Photos", {photo}).Of(photo), full);
    EXPECT_EQ(DiscLayout::DiscPathOf(photo, "/home/anna/Photos"), full);
}

TEST(DiscPaths, PhotographsOutsideTheDesignatedFolderGoByTheirWholePath) {
    const std::vector<std::string> photos = {"/home/anna/Photos/a.jpg", "/home/anna/Photos2/a.jpg",
                                             "/media/card/DCIM/a.jpg", "/home/anna/a.jpg"};
    const Places places = PlacesOf(DiscPaths("/home/anna/Photos", photos), photos);
    EXPECT_EQ(places, (Places{{photos[0], "Photos/a.jpg"},
                              {photos[1], "File System/home/anna/Photos2/a.jpg"},
                              {photos[2], "File System/media/card/DCIM/a.jpg"},
                              {photos[3], "File System/home/anna/a.jpg"}}));
    ExpectOneToOne(places);
    // The file system's root as the designated folder, or none.
    EXPECT_EQ(DiscLayout::DiscPathOf("/home/anna/a.jpg", "/"), "File System/home/anna/a.jpg");
    EXPECT_EQ(DiscLayout::DiscPathOf("/a.jpg", ""), "File System/a.jpg");
}

// Names no tree holds alike get replacements; of names Windows takes for one, the first in byte order keeps its
// own (a name that holds before one that does not), the others get replacements. Folders and files alike.
TEST(DiscPaths, NamesReadTheSameEverywhere) {
    const std::string longName = std::string(146, 'L') + ".jpg";
    const std::vector<std::string> photos = {"/p/Trip/" + longName, "/p/Trip/caf\xE9.jpg", "/p/Trip/a:b?.jpg",
                                             "/p/Trip/Case.jpg",    "/p/Trip/case.jpg",    "/p/trip/x.jpg",
                                             "/p/Trip/x.jpg",       "/p/caf\xE9/y.jpg",    "/p/Trip/CON.jpg"};
    const Places places = PlacesOf(DiscPaths("/p", photos), photos);
    EXPECT_EQ(places.at("/p/Trip/" + longName), "p/Trip/" + std::string(90, 'L') + "~9247882c.jpg");
    EXPECT_EQ(places.at("/p/Trip/caf\xE9.jpg"), "p/Trip/caf_~af967d71.jpg");
    EXPECT_EQ(places.at("/p/Trip/a:b?.jpg"), "p/Trip/a_b_~d147ae74.jpg");
    EXPECT_EQ(places.at("/p/Trip/Case.jpg"), "p/Trip/Case.jpg");
    EXPECT_EQ(places.at("/p/Trip/case.jpg"), "p/Trip/case~03b791b8.jpg");
    EXPECT_EQ(places.at("/p/Trip/x.jpg"), "p/Trip/x.jpg");
    EXPECT_EQ(places.at("/p/trip/x.jpg"), "p/trip~" + DiscNames::ShortHash("trip") + "/x.jpg");
    EXPECT_EQ(places.at("/p/caf\xE9/y.jpg"), "p/caf_~" + DiscNames::ShortHash("caf\xE9") + "/y.jpg");
    EXPECT_EQ(places.at("/p/Trip/CON.jpg"), "p/Trip/CON~16e328de.jpg");
    ExpectOneToOne(places);
}

// Photographs named exactly like another's replacements (to Windows) keep their names; the other takes the next
// attempt that meets none.
TEST(DiscPaths, AReplacementNeverMeetsAName) {
    const auto replacement = [](unsigned attempt) {
        return DiscNames::Replacement("a:b.jpg", DiscNames::Kind::File, attempt);
    };
    std::string second = replacement(1);
    for (char& c : second)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> photos = {"/p/a:b.jpg", "/p/" + replacement(0), "/p/" + second};
    const Places places = PlacesOf(DiscPaths("/p", photos), photos);
    EXPECT_EQ(places.at("/p/" + replacement(0)), "p/" + replacement(0));
    EXPECT_EQ(places.at("/p/" + second), "p/" + second);
    EXPECT_EQ(places.at("/p/a:b.jpg"), "p/" + replacement(2));
    ExpectOneToOne(places);
}

// An only-new backup decides names among every photograph the folder holds, as a full backup does.
TEST(DiscPaths, NamesAreDecidedAmongEveryListedPhotograph) {
    const std::vector<std::string> listed = {"/p/A/IMG.jpg", "/p/A/img.jpg"};
    const std::string full = DiscPaths("/p", listed).Of("/p/A/img.jpg");
    EXPECT_EQ(full, "p/A/img~99fddf59.jpg");
    EXPECT_EQ(DiscPaths("/p", {"/p/A/img.jpg"}, listed).Of("/p/A/img.jpg"), full);
    // Without the listing, the photograph alone keeps its name.
    EXPECT_EQ(DiscPaths("/p", {"/p/A/img.jpg"}).Of("/p/A/img.jpg"), "p/A/img.jpg");
}

TEST(DiscPaths, APhotographNotGivenIsDecidedAlone) {
    const DiscPaths paths("/p", {"/p/A:1/a.jpg"});
    EXPECT_EQ(paths.Of("/p/A:1/b?.jpg"), "p/" + DiscNames::Replacement("A:1", DiscNames::Kind::Folder) + "/" +
                                             DiscNames::Replacement("b?.jpg", DiscNames::Kind::File));
    EXPECT_EQ(paths.Of("/p/new/c.jpg"), "p/new/c.jpg");
}

// Folders come in the byte order of their paths on the computer, not in the order of their first photograph: a
// space sorts before "/", so "/p/a b/x" comes before "/p/a/x" among the photographs but after "/p/a" among folders.
TEST(DiscLayout, FoldersInByteOrderEachWithItsPhotographsInListOrder) {
    const std::vector<PlannedPhoto> photos = {{"/p/a b/x.jpg", "p/a b/x.jpg"},
                                              {"/p/a/2.jpg", "p/a/2.jpg"},
                                              {"/p/a/sub/s.jpg", "p/a/sub/s.jpg"},
                                              {"/p/a/z.jpg", "p/a/z.jpg"},
                                              {"/p/c.jpg", "p/c.jpg"}};
    const auto folders = DiscLayout::FoldersOf(photos);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0].source, "/p");
    EXPECT_EQ(folders[0].onDisc, "p");
    EXPECT_EQ(folders[0].photos, (std::vector<std::size_t>{4}));
    EXPECT_EQ(folders[1].source, "/p/a");
    EXPECT_EQ(folders[1].photos, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(folders[2].source, "/p/a b");
    EXPECT_EQ(folders[3].onDisc, "p/a/sub");
    EXPECT_TRUE(DiscLayout::FoldersOf({}).empty());
}

} // namespace
