#include "disclayout/DiscLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct FolderCase {
    const char* name;
    std::string folder;
    std::string root;
    std::string discFolder;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscFolderOf : public testing::TestWithParam<FolderCase> {};

TEST_P(DiscFolderOf, IsThePathBelowTheRoot) {
    EXPECT_EQ(DiscLayout::DiscFolderOf(GetParam().folder, GetParam().root), GetParam().discFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscFolderOf,
    testing::Values(FolderCase{"BelowTheRoot", "/Photos/2005/June", "/Photos", "/2005/June"},
                    FolderCase{"OneLevelBelow", "/Photos/2005", "/Photos", "/2005"},
                    FolderCase{"TheRootItself", "/Photos", "/Photos", "/Photos"},
                    FolderCase{"TrailingSlashes", "/Photos/2005/", "/Photos/", "/2005"},
                    FolderCase{"DeepRootItself", "/home/a/Photos", "/home/a/Photos", "/Photos"},
                    // Cutting every occurrence of the root's text gave /2005, /Trips and /Trips.
                    FolderCase{"RootNameRepeatedAtTheEnd", "/p/2005/p", "/p", "/2005/p"},
                    FolderCase{"RootNameRepeatedBelow", "/Photos/Trips/Photos", "/Photos", "/Trips/Photos"},
                    FolderCase{"WholeRootRepeatedBelow", "/home/a/Photos/Trips/home/a/Photos", "/home/a/Photos",
                               "/Trips/home/a/Photos"},
                    FolderCase{"NotBelowARootItStartsLike", "/pq/x", "/p", "/pq/x"},
                    FolderCase{"EmptyRoot", "/a/b", "", "/a/b"}, FolderCase{"FileSystemRoot", "", "", "/"},
                    FolderCase{"FileSystemRootSlash", "/", "", "/"},
                    FolderCase{"RawBytes", "/x/\xFF\xFE", "/x", "/\xFF\xFE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscLayout, APhotographKeepsItsNameInItsFolderOnTheDisc) {
    EXPECT_EQ(DiscLayout::DiscPathOf("/Photos/2005/June/a.jpg", "/Photos"), "2005/June/a.jpg");
    EXPECT_EQ(DiscLayout::DiscPathOf("/Photos/c.jpg", "/Photos"), "Photos/c.jpg");
    EXPECT_EQ(DiscLayout::DiscPathOf("/a.jpg", ""), "a.jpg");
    EXPECT_EQ(DiscLayout::DiscPathOf("/x/b.jpg", ""), "x/b.jpg");
}

// Folders come in the byte order of their paths on the computer, not in the order of their first photograph: a
// space sorts before "/", so "/p/a b/x" comes before "/p/a/x" among the photographs but after "/p/a" among folders.
TEST(DiscLayout, FoldersInByteOrderEachWithItsPhotographsInListOrder) {
    const std::vector<PlannedPhoto> photos = {{"/p/a b/x.jpg", "a b/x.jpg"},
                                              {"/p/a/2.jpg", "a/2.jpg"},
                                              {"/p/a/sub/s.jpg", "a/sub/s.jpg"},
                                              {"/p/a/z.jpg", "a/z.jpg"},
                                              {"/p/c.jpg", "p/c.jpg"}};
    const auto folders = DiscLayout::FoldersOf(photos);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0].source, "/p");
    EXPECT_EQ(folders[0].onDisc, "p");
    EXPECT_EQ(folders[0].photos, (std::vector<std::size_t>{4}));
    EXPECT_EQ(folders[1].source, "/p/a");
    EXPECT_EQ(folders[1].photos, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(folders[2].source, "/p/a b");
    EXPECT_EQ(folders[3].onDisc, "a/sub");
    EXPECT_TRUE(DiscLayout::FoldersOf({}).empty());
}

} // namespace
