/*
 * Tests the pure naming rules of a restore: how a catalogue row or a bare disc listing becomes a
 * restore entry, how a disc label is parsed and put into words, and how restore folders, copies
 * and partial files are named. Each test runs a table of inputs through one function and compares
 * every field. None of them touch a disc or the file system.
 */
#include "restore/core/RestoreEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Restore;

// Only the folder and the photo differ between cases; size 10, time 42 and checksum "ab" are fixed
// so each case can check that they pass through untouched.
BackupCatalogue::Entry Row(const std::string& folder, const std::string& source, const std::string& discPath) {
    BackupCatalogue::Entry row;
    row.backupOf.folder = folder;
    row.photo = {source, discPath, 10, 42, "ab"};
    return row;
}

TEST(RestoreEntry, TheCatalogueGivesBackTheNamesOnTheComputer) {
    struct Case {
        const char* folder;
        const char* source;
        const char* discPath;
        const char* relative;
    };
    // The relative name is always taken from the source path and never from the disc path, so
    // names shortened on the disc come back whole. A folder given with a trailing slash yields the
    // same relative name as one given without.
    const Case cases[] = {
        {"/home/anna/Photos", "/home/anna/Photos/2024/a.jpg", "Photos/2024/a.jpg", "2024/a.jpg"},
        // The name Joliet could not hold comes back as it was.
        {"/home/anna/Photos", "/home/anna/Photos/IMG:1.jpg", "Photos/IMG_1~5351d8d8.jpg", "IMG:1.jpg"},
        {"/home/anna/Photos/", "/home/anna/Photos/x/caf\xE9.jpg", "Photos/x/caf_~af967d71.jpg", "x/caf\xE9.jpg"},
        // The file system's root as the designated folder.
        {"/", "/home/anna/a.jpg", "File System/home/anna/a.jpg", "home/anna/a.jpg"},
        // A source outside the designated folder (never listed; a safeguard) keeps its place on the disc.
        {"/home/anna/Photos", "/home/anna/Photos2/a.jpg", "File System/home/anna/Photos2/a.jpg",
         "home/anna/Photos2/a.jpg"},
    };
    // Streaming the source names the failing case, since the cases share one loop.
    for (const Case& c : cases) {
        const Entry entry = FromCatalogue(Row(c.folder, c.source, c.discPath));
        EXPECT_EQ(entry.relative, c.relative) << c.source;
        EXPECT_EQ(entry.discPath, c.discPath);
        EXPECT_EQ(entry.size, 10u);
        EXPECT_EQ(entry.modified, 42);
        EXPECT_EQ(entry.sha256, "ab");
    }
}

TEST(RestoreEntry, WithoutACatalogueThePhotographsAreWhatLiesBelowThePhotoFolder) {
    // Only files below the two photo folders are expected back, in disc order, with the first path
    // component dropped. The checksum list, catalogue and index pages are left out.
    const std::vector<DiscFile> files = {
        {"SHA256SUMS", 100, "", 0},
        {"Orvanel Catalogue/catalogue.sqlite", 100, "", 0},
        {"Photo Index Files/default.htm", 100, "", 0},
        {"index.htm", 100, "", 0},
        {"Photos/2024/a.jpg", 5, "aa", 77},
        {"File System/home/b.jpg", 6, "", 0},
    };
    const std::vector<Entry> photos = PhotosOnDisc(files);
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].discPath, "Photos/2024/a.jpg");
    EXPECT_EQ(photos[0].relative, "2024/a.jpg");
    EXPECT_EQ(photos[0].size, 5u);
    EXPECT_EQ(photos[0].modified, 77);
    EXPECT_EQ(photos[0].sha256, "") << "the disc's list is checked as the file is read, not taken as the catalogue's";
    EXPECT_EQ(photos[1].relative, "home/b.jpg");
}

TEST(RestoreEntry, LabelsSayWhichDiscOfWhichBackup) {
    struct Case {
        const char* label;
        bool valid;
        DiscId id;
    };
    // "13122026_2_3OF3" gives the date 2026-12-13, then 2, 3 and 3, and keeps the label whole. A
    // disc number above the count, day 32, missing parts or an empty label give no value.
    const Case cases[] = {
        {"13122026_2_3OF3", true, {"2026-12-13", 2, 3, 3, "13122026_2_3OF3"}},
        {"01012027_12_10OF11", true, {"2027-01-01", 12, 10, 11, "01012027_12_10OF11"}},
        {"13122026_2_4OF3", false, {}},
        {"32122026_1_1OF1", false, {}},
        {"13122026", false, {}},
        {"HOLIDAYS", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto id = ParseLabel(c.label);
        // ASSERT stops the case on a mismatch, so an empty result is never dereferenced below.
        ASSERT_EQ(id.has_value(), c.valid) << c.label;
        if (c.valid) {
            EXPECT_EQ(*id, c.id) << c.label;
        }
    }
    EXPECT_EQ(DiscInWords(*ParseLabel("13122026_2_3OF3")), "disc 3 of the backup of 13 December 2026");
}

TEST(RestoreEntry, NamesOfARestore) {
    // The date is written in words, and a root home folder gets no doubled slash.
    EXPECT_EQ(DefaultRestoreFolder("/home/anna", "2026-12-13"), "/home/anna/Restored from backup 13 December 2026");
    EXPECT_EQ(DefaultRestoreFolder("/", "2026-12-13"), "/Restored from backup 13 December 2026");

    struct Case {
        const char* name;
        int disc;
        int attempt;
        const char* copy;
    };
    // The suffix goes before the last extension only; an attempt above 1 is added after the disc
    // number. A name with no extension, or only a leading dot, takes the suffix at its end. Disc 0
    // drops the number.
    const Case cases[] = {
        {"a.jpg", 2, 1, "a (from disc 2).jpg"},
        {"a.jpg", 2, 2, "a (from disc 2, 2).jpg"},
        {"a.b.jpeg", 3, 3, "a.b (from disc 3, 3).jpeg"},
        {"README", 1, 1, "README (from disc 1)"},
        {".hidden", 1, 1, ".hidden (from disc 1)"},
        {"a.jpg", 0, 1, "a (from disc).jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromDiscName(c.name, c.disc, c.attempt), c.copy);

    EXPECT_EQ(PartName("a.jpg"), ".a.jpg.orvanel-part");
    // A partial name needs both the leading dot and a name before the suffix.
    EXPECT_TRUE(IsPartName(PartName("a.jpg")));
    EXPECT_FALSE(IsPartName("a.jpg.orvanel-part"));
    EXPECT_FALSE(IsPartName(".orvanel-part"));
    // Even a 255-character name must give a partial name within 255 bytes.
    EXPECT_LE(PartName(std::string(255, 'x')).size(), 255u);
}

} // namespace
