/*
 * Checks LogFolderFile, which names a file inside a log folder. Append writes to the file at once,
 * Write gathers text in a buffer until Flush, and ReadAll and Truncate read and empty the file.
 * FileSizeLimit stands in for a disk that fills up, to show that a failed write keeps the old
 * contents. EmptyFolder clears a folder but keeps any Thumbs folder unless its second argument is
 * true.
 */
#include "base/LogFolderFile.h"
#include "base/EmptyFolder.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The file is built from the folder alone, and SetPath with a bare name places it inside that
// folder.
TEST(LogFolderFile, BareNameActsInsideLogFolder) {
    TempDir dir;
    const std::string log = dir / "LOG/";
    LogFolderFile file(log);
    file.SetPath("db.txt");
    EXPECT_EQ(file.FullPath(), log + "db.txt");
    // LOG does not exist yet. Only CreateFolderAndTruncate makes it, and Append alone would fail,
    // as AppendIntoMissingFolderFails shows.
    ASSERT_TRUE(file.CreateFolderAndTruncate());
    ASSERT_TRUE(file.Append("<FILE>/a.jpg</FILE>"));
    ASSERT_TRUE(file.Append("<FILE>/b.jpg</FILE>"));
    // No line break is added between appends.
    EXPECT_EQ(TempDir::Read(log + "db.txt"), "<FILE>/a.jpg</FILE><FILE>/b.jpg</FILE>");
    EXPECT_EQ(file.ReadAll(), "<FILE>/a.jpg</FILE><FILE>/b.jpg</FILE>");
    // A full path inside the log folder is used as it is.
    file.SetPath(log + "db.txt");
    EXPECT_EQ(file.FullPath(), log + "db.txt");
}

// ReadAll with an out parameter returns false for a missing file and still clears the string,
// which is why "junk" is overwritten.
TEST(LogFolderFile, TruncateEmptiesAndReadAllOfMissingFileIsEmpty) {
    TempDir dir;
    LogFolderFile file(dir.Path(), "dbTemp.txt");
    std::string contents = "junk";
    EXPECT_FALSE(file.ReadAll(contents));
    EXPECT_EQ(contents, "");
    EXPECT_EQ(file.ReadAll(), "");
    dir.Write("dbTemp.txt", "old records");
    // Truncate empties a file that has contents, and the file then still exists, so ReadAll
    // returns true with "".
    ASSERT_TRUE(file.Truncate());
    EXPECT_TRUE(file.ReadAll(contents));
    EXPECT_EQ(contents, "");
}

TEST(LogFolderFile, RawBytesSurvive) {
    TempDir dir;
    LogFolderFile file(dir.Path(), "db.txt");
    // The explicit length keeps the embedded null byte, where building the string from a plain C
    // string would stop at it.
    const std::string bytes = std::string("<FILE>/ph\xe9to\0x.jpg</FILE>", 24);
    ASSERT_TRUE(file.Truncate());
    ASSERT_TRUE(file.Append(bytes));
    EXPECT_EQ(file.ReadAll(), bytes);
}

// Write only adds to the buffer. Flush appends the buffer to the file and then clears it.
TEST(LogFolderFile, WriteBuffersUntilFlush) {
    TempDir dir;
    LogFolderFile file(dir.Path(), "dbTemp.txt");
    ASSERT_TRUE(file.Truncate());
    file.Write("a");
    file.Write("b");
    EXPECT_EQ(file.ReadAll(), "");
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.ReadAll(), "ab");
    EXPECT_EQ(file.Buffer(), "");
    // An empty buffer leaves the file as it is.
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.ReadAll(), "ab");
}

// A failed Append leaves the file as it was, with nothing written halfway. A failed Flush keeps
// its buffer, so a later Flush can still write it.
TEST(LogFolderFile, FailedAppendKeepsOldContentsAndSaysSo) {
    TempDir dir;
    LogFolderFile file(dir.Path(), "db.txt");
    const std::string old = "<FILE>/photos/1.jpg</FILE>";
    ASSERT_TRUE(file.Truncate());
    ASSERT_TRUE(file.Append(old));
    {
        // The limit lets the file grow by 5 bytes only, which is less than either new record.
        FileSizeLimit limit(old.size() + 5); // as a disk that fills up halfway through the write
        EXPECT_FALSE(file.Append("<FILE>/photos/2.jpg</FILE>"));
        file.Write("<FILE>/photos/3.jpg</FILE>");
        EXPECT_FALSE(file.Flush());
    }
    EXPECT_EQ(file.ReadAll(), old);
    // The unflushed text is kept for another try.
    EXPECT_EQ(file.Buffer(), "<FILE>/photos/3.jpg</FILE>");
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.ReadAll(), old + "<FILE>/photos/3.jpg</FILE>");
}

// Append and Truncate never create the folder: they fail, and the folder is still missing
// afterwards.
TEST(LogFolderFile, AppendIntoMissingFolderFails) {
    TempDir dir;
    LogFolderFile file(dir / "missing", "db.txt");
    EXPECT_FALSE(file.Append("x"));
    EXPECT_FALSE(file.Truncate());
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// With false, any folder named Thumbs is kept along with the folders above it. Everything else
// goes, while the folder itself stays.
TEST(EmptyFolder, RemovesEverythingButThumbs) {
    TempDir dir;
    const std::string log = dir.Mkdir("LOG");
    for (const char* name : {"LOG/db.txt", "LOG/dbTemp.txt", "LOG/logtmp.txt", "LOG/sub/deeper/x.txt",
                             "LOG/Thumbs/t1.jpg", "LOG/sub/Thumbs/t2.jpg"})
        dir.Write(name, "x");
    EmptyFolder(log, false);
    EXPECT_TRUE(fs::exists(dir / "LOG"));
    EXPECT_TRUE(fs::exists(dir / "LOG/Thumbs/t1.jpg"));
    EXPECT_FALSE(fs::exists(dir / "LOG/db.txt"));
    EXPECT_FALSE(fs::exists(dir / "LOG/dbTemp.txt"));
    EXPECT_FALSE(fs::exists(dir / "LOG/logtmp.txt"));
    // The same rule holds further down: a Thumbs folder anywhere is kept, with the folders that hold it.
    EXPECT_FALSE(fs::exists(dir / "LOG/sub/deeper"));
    EXPECT_TRUE(fs::exists(dir / "LOG/sub/Thumbs/t2.jpg"));

    // With true, the Thumbs folders go as well, which leaves LOG present but empty.
    EmptyFolder(log, true);
    EXPECT_TRUE(fs::is_empty(dir / "LOG"));
}

// Links are removed as links, so the files they point to are untouched. A link named Thumbs is
// removed even with false, since it is not a folder.
TEST(EmptyFolder, RemovesLinksNotWhatTheyPointTo) {
    TempDir dir;
    const std::string log = dir.Mkdir("LOG");
    dir.Write("precious/photo.jpg", "keep me");
    dir.Write("precious.jpg", "keep me too");
    fs::create_directory_symlink(dir / "precious", dir / "LOG/linked-folder");
    fs::create_symlink(dir / "precious.jpg", dir / "LOG/linked-file.jpg");
    fs::create_directory_symlink(dir / "precious", dir / "LOG/Thumbs"); // a link named Thumbs is no folder
    EmptyFolder(log, false);
    EXPECT_TRUE(fs::is_empty(dir / "LOG"));
    EXPECT_EQ(TempDir::Read(dir / "precious/photo.jpg"), "keep me");
    EXPECT_EQ(TempDir::Read(dir / "precious.jpg"), "keep me too");
}

// A missing folder is not created by EmptyFolder.
TEST(EmptyFolder, MissingFolderIsLeftAlone) {
    TempDir dir;
    EmptyFolder(dir / "none", false);
    EXPECT_FALSE(fs::exists(dir / "none"));
}

} // namespace
