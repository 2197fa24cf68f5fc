/*
 * Checks how the copier names copies and how it copies files and folders. Folders merge into the
 * destination without replacing files, and a file is replaced only when overwrite is on. Failures
 * come out both as a thrown CFExeption and as ErrorText, and the tests also cover a folder copied
 * into its own parent or into its own sub-folder.
 */
#include "base/FileCopier.h"
#include "base/CFExeption.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// CopyName gives a plain stem a "Copy of " prefix, turns "Copy of X" into "Copy (1) of X" and
// counts "Copy (n) of X" up by one. The 9 to 10 case shows that n may grow past one digit. Any
// other text, even text that starts with "Copy", gets "Copy of " put in front of all of it.
TEST(FileCopier, CopyNameRule) {
    const struct {
        const char* stem;
        const char* next;
    } cases[] = {
        {"photo", "Copy of photo"},
        {"Copy of photo", "Copy (1) of photo"},
        {"Copy (1) of photo", "Copy (2) of photo"},
        {"Copy (9) of photo", "Copy (10) of photo"},
        {"Copy (41) of a (b) c", "Copy (42) of a (b) c"},
        // A name that merely holds "Copy " keeps all of itself.
        {"My Copy 2", "Copy of My Copy 2"},
        {"Copy x", "Copy of Copy x"},
        // "(" without the full "Copy (n) of " pattern.
        {"Copy of trip (2)", "Copy (1) of trip (2)"},
        {"Copy (x) of a", "Copy of Copy (x) of a"},
        {"", "Copy of "},
    };
    // The stem is streamed into the failure message so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(FileCopier::CopyName(c.stem), c.next) << c.stem;
}

// A merge copies only what is missing and gives any clash a copy name, so a.gif keeps "old a"
// while the sub folder, absent in dst, arrives whole.
TEST(FileCopier, FolderIntoFolderMergesAndNeverReplaces) {
    TempDir dir;
    dir.Write("src/Images/a.gif", "new a");
    dir.Write("src/Images/sub/b.gif", "new b");
    dir.Write("dst/Images/a.gif", "old a");
    FileCopier copier;
    copier.Copy(dir / "src/Images", dir / "dst");
    EXPECT_EQ(TempDir::Read(dir / "dst/Images/a.gif"), "old a");
    EXPECT_EQ(TempDir::Read(dir / "dst/Images/Copy of a.gif"), "new a");
    EXPECT_EQ(TempDir::Read(dir / "dst/Images/sub/b.gif"), "new b");
    // On the second run a.gif and "Copy of a.gif" both exist, so the next free name is "Copy (1)
    // of a.gif". sub/b.gif now exists too, so it becomes "Copy of b.gif".
    copier.Copy(dir / "src/Images", dir / "dst");
    EXPECT_EQ(TempDir::Read(dir / "dst/Images/Copy (1) of a.gif"), "new a");
    EXPECT_EQ(TempDir::Read(dir / "dst/Images/sub/Copy of b.gif"), "new b");
}

TEST(FileCopier, FileCopies) {
    TempDir dir;
    dir.Write("a.tar.gz", "A");
    dir.Mkdir("out");
    FileCopier copier;
    copier.Copy(dir / "a.tar.gz", dir / "out");
    EXPECT_EQ(TempDir::Read(dir / "out/a.tar.gz"), "A");
    copier.Copy(dir / "a.tar.gz", dir / "out");
    // For "a.tar.gz" the extension is ".gz" and the stem is "a.tar", so the prefix goes before the
    // whole "a.tar".
    EXPECT_EQ(TempDir::Read(dir / "out/Copy of a.tar.gz"), "A"); // the extension is what follows the last dot

    dir.Write("b.txt", "B");
    // With overwrite on, a destination that names an existing file is replaced by the source's
    // bytes instead of getting a copy name.
    copier.SetOverwrite(true);
    copier.Copy(dir / "b.txt", dir / "out/a.tar.gz");
    EXPECT_EQ(TempDir::Read(dir / "out/a.tar.gz"), "B");
}

// A missing source or destination is reported as its full path followed by " not found". A folder
// aimed at a file gives "Wrong operation". The thrown text and ErrorText must match.
TEST(FileCopier, Failures) {
    TempDir dir;
    dir.Write("file.txt", "x");
    dir.Mkdir("folder");
    const struct {
        std::string source;
        std::string destination;
        std::string text;
    } cases[] = {
        {dir / "missing", dir / "folder", dir / "missing not found"},
        {dir / "file.txt", dir / "gone", dir / "gone not found"},
        {dir / "folder", dir / "file.txt", "Wrong operation"},
    };
    for (const auto& c : cases) {
        FileCopier copier;
        try {
            copier.Copy(c.source, c.destination);
            // This line runs only if Copy returned without throwing.
            ADD_FAILURE() << "no failure for " << c.source;
        } catch (const CFExeption& e) {
            EXPECT_EQ(e.Text(), c.text);
            EXPECT_EQ(copier.ErrorText(), c.text);
        }
    }
}

// Images already sits in site, so the copy does nothing at all: it makes no copy names and no
// nested Images folder.
TEST(FileCopier, FolderIntoItsOwnParentDoesNothing) {
    TempDir dir;
    dir.Write("site/Images/a.gif", "a");
    FileCopier copier;
    copier.Copy(dir / "site/Images", dir / "site");
    EXPECT_FALSE(fs::exists(dir / "site/Images/Copy of a.gif"));
    EXPECT_FALSE(fs::exists(dir / "site/Images/Images"));
}

// Copying site into its own Images folder throws, and it throws before anything is written there.
TEST(FileCopier, FolderIntoItsOwnSubFolderIsRefused) {
    TempDir dir;
    dir.Write("site/Images/a.gif", "a");
    FileCopier copier;
    EXPECT_THROW(copier.Copy(dir / "site", dir / "site/Images"), CFExeption);
    EXPECT_FALSE(fs::exists(dir / "site/Images/site"));
}

} // namespace
