/*
 * Tests FolderChangeReset, which takes the settings file, the log folder and the previously chosen
 * folder and reports whether the ImageFolder setting differs from it. On a change it cuts the
 * settings down to the new ImageFolder line and empties the log while keeping the thumbnails. The
 * fixture writes settings with a past backup and a burner, plus a log holding a history, a pending
 * list, a stray file, thumbnails and another folder. The return value still reports a change when
 * the new settings cannot be written; that failure is described through the optional out-parameter
 * and leaves the history in place.
 */
#include "catalogue/core/FolderChangeReset.h"
#include "base/IniFile.h"
#include "base/SettingsFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The settings lines start with a space and end in CRLF, a layout the expected text after a reset
// keeps.
struct Fixture {
    TempDir dir;
    std::string ini = dir / "ORV.INI";
    std::string log = dir / "LOG/";

    Fixture() {
        dir.Write("ORV.INI", " [Settings]\r\n LastBackup=1\r\n LastBackupDate=01/12/2026\r\n"
                             " ImageFolder=/photos/old\r\n LastUsedBurner=/dev/sr0\r\n");
        dir.Write("LOG/db.txt", "<FILE>/photos/old/a.jpg</FILE>");
        dir.Write("LOG/dbTemp.txt", "<FILE>/photos/old/a.jpg</FILE>");
        dir.Write("LOG/logtmp.txt", "x");
        dir.Write("LOG/Thumbs/a.jpg", "thumb");
        dir.Write("LOG/other/x.txt", "x");
    }
};

// The previous folder equals ImageFolder, so the call returns false and leaves the settings byte
// for byte and the history intact.
TEST(FolderChangeReset, SameFolderChangesNothing) {
    Fixture f;
    const std::string before = TempDir::Read(f.ini);
    EXPECT_FALSE(FolderChangeReset(f.ini, f.log, "/photos/old"));
    EXPECT_EQ(TempDir::Read(f.ini), before);
    EXPECT_EQ(TempDir::Read(f.log + "db.txt"), "<FILE>/photos/old/a.jpg</FILE>");
}

// After a change, db.txt and dbTemp.txt remain as empty files, logtmp.txt and the other folder are
// deleted, and the Thumbs folder survives untouched.
TEST(FolderChangeReset, NewFolderClearsSettingsAndLogButKeepsThumbs) {
    Fixture f;
    ASSERT_TRUE(IniFile::SetValue("ImageFolder", "/photos/new", "Settings", f.ini));
    EXPECT_TRUE(FolderChangeReset(f.ini, f.log, "/photos/old"));
    EXPECT_EQ(TempDir::Read(f.ini), " [Settings]\r\n ImageFolder=/photos/new\r\n");
    EXPECT_TRUE(fs::exists(f.log + "db.txt"));
    EXPECT_TRUE(fs::exists(f.log + "dbTemp.txt"));
    EXPECT_EQ(TempDir::Read(f.log + "db.txt"), "");
    EXPECT_EQ(TempDir::Read(f.log + "dbTemp.txt"), "");
    EXPECT_FALSE(fs::exists(f.log + "logtmp.txt"));
    EXPECT_FALSE(fs::exists(f.log + "other"));
    EXPECT_EQ(TempDir::Read(f.log + "Thumbs/a.jpg"), "thumb");
}

// When the new settings cannot be written the old ones stay, and so must the history they belong to: emptying it
// would make the next run count every photograph as new while the settings still say a backup was made.
TEST(FolderChangeReset, SettingsThatCannotBeWrittenKeepTheHistoryAndSaySo) {
    Fixture f;
    ASSERT_TRUE(IniFile::SetValue("ImageFolder", "/photos/new", "Settings", f.ini));
    const std::string settingsBefore = TempDir::Read(f.ini);
    // Receives a message naming the settings file; the call still returns true because the folder
    // did change.
    std::string failure;
    {
        FileSizeLimit full(10); // the disk is full
        EXPECT_TRUE(FolderChangeReset(f.ini, f.log, "/photos/old", &failure));
    }
    EXPECT_EQ(TempDir::Read(f.ini), settingsBefore);
    EXPECT_EQ(TempDir::Read(f.log + "db.txt"), "<FILE>/photos/old/a.jpg</FILE>");
    EXPECT_NE(failure.find(f.ini), std::string::npos) << failure;
}

// With no LOG folder and an empty previous folder, the reset counts as a change, drops the empty
// LastUsedBurner line and creates LOG with both list files.
TEST(FolderChangeReset, FirstFolderOfAFreshInstallCreatesTheLogFolder) {
    TempDir dir;
    dir.Write("ORV.INI", " [Settings]\r\n ImageFolder=/photos\r\n LastUsedBurner=\r\n");
    EXPECT_TRUE(FolderChangeReset(dir / "ORV.INI", dir / "LOG/", ""));
    EXPECT_EQ(TempDir::Read(dir / "ORV.INI"), " [Settings]\r\n ImageFolder=/photos\r\n");
    EXPECT_TRUE(fs::is_regular_file(dir / "LOG/db.txt"));
    EXPECT_TRUE(fs::is_regular_file(dir / "LOG/dbTemp.txt"));
}

} // namespace
