/*
 * Tests BackupCatalogue, the file-backed record of backups, the discs recorded for each, and the
 * photo copies on those discs. The ThreeDiscs fixture opens a catalogue in a fresh folder and
 * plans one three-disc backup; Record writes one disc holding one photograph against that plan.
 * The tests cover finishing a backup disc by disc, abandoning one, starting the history afresh,
 * and lookup by path and by size plus digest. They also cover reopening and copying the file, and
 * refusing a file that is not a catalogue.
 */
#include "catalogue/core/BackupCatalogue.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Catalogue = BackupCatalogue;

// A backup of three discs planned on 13 December 2026, with one photograph on each disc.
struct ThreeDiscs {
    TempDir dir;
    Catalogue catalogue{dir / Catalogue::kFileName};
    Catalogue::Backup backup;
    // Each planned entry gives disc number, source path, path on disc and size; what remains of an
    // unfinished backup is read against this plan.
    std::vector<Catalogue::Planned> plan = {
        {1, "/p/a.jpg", "Photos/a.jpg", 10}, {2, "/p/b.jpg", "Photos/b.jpg", 20}, {3, "/p/c.jpg", "Photos/c.jpg", 30}};

    ThreeDiscs() {
        EXPECT_TRUE(catalogue.Open()) << catalogue.Error();
        backup.date = "2026-12-13";
        // The first backup of a day gets number 1, so backup.number is 1 here.
        backup.number = catalogue.NextBackupNumber(backup.date);
        backup.discs = 3;
        backup.folder = "/p";
    }
    // For disc 2, source "/p/b.jpg" gives label "13122026_1_2OF3", disc path "Photos/b.jpg" and
    // modified time 1002 (1000 + disc); the digest is empty unless one is given.
    bool Record(int disc, const std::string& source, std::uint64_t size, const std::string& sha = "") {
        const std::string name = source.substr(source.rfind('/') + 1);
        return catalogue.RecordDisc(backup, {disc, "13122026_1_" + std::to_string(disc) + "OF3", "DVD+R", 100, "", ""},
                                    {{source, "Photos/" + name, size, 1000 + disc, sha}}, plan);
    }
};

TEST(BackupCatalogue, DiscByDiscUntilTheBackupIsFinished) {
    ThreeDiscs t;
    EXPECT_EQ(t.backup.number, 1);
    EXPECT_FALSE(t.catalogue.LatestUnfinished());

    ASSERT_TRUE(t.Record(1, "/p/a.jpg", 10)) << t.catalogue.Error();
    // The first recorded disc fills in backup.id, which later calls then share.
    EXPECT_NE(t.backup.id, 0);
    ASSERT_TRUE(t.Record(2, "/p/b.jpg", 20)) << t.catalogue.Error();
    const auto unfinished = t.catalogue.LatestUnfinished();
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->backup.id, t.backup.id);
    EXPECT_EQ(unfinished->backup.discs, 3);
    ASSERT_EQ(unfinished->backup.recorded.size(), 2u);
    EXPECT_EQ(unfinished->backup.recorded[1].label, "13122026_1_2OF3");
    // Discs 1 and 2 are recorded, so only disc 3's planned photograph, c.jpg, remains.
    ASSERT_EQ(unfinished->remaining.size(), 1u);
    EXPECT_EQ(unfinished->remaining[0].disc, 3);
    EXPECT_EQ(unfinished->remaining[0].source, "/p/c.jpg");
    EXPECT_EQ(t.catalogue.HistoryPaths(), (std::set<std::string>{"/p/a.jpg", "/p/b.jpg"}));

    ASSERT_TRUE(t.Record(3, "/p/c.jpg", 30));
    // Recording the third of three discs marks the backup finished.
    EXPECT_TRUE(t.backup.finished);
    EXPECT_FALSE(t.catalogue.LatestUnfinished());
    // The next backup of the same day has the next number; another day starts again at 1.
    EXPECT_EQ(t.catalogue.NextBackupNumber("2026-12-13"), 2);
    EXPECT_EQ(t.catalogue.NextBackupNumber("2026-12-14"), 1);
    // A disc is recorded once.
    EXPECT_FALSE(t.Record(3, "/p/c.jpg", 30));
    EXPECT_EQ(t.catalogue.Entries().size(), 3u);
}

TEST(BackupCatalogue, AnAbandonedBackupIsNotOfferedAgainAndItsDiscsStay) {
    ThreeDiscs t;
    ASSERT_TRUE(t.Record(1, "/p/a.jpg", 10));
    // Abandoning only stops the backup being offered again; its recorded disc and its history path
    // remain.
    ASSERT_TRUE(t.catalogue.Abandon(t.backup.id));
    EXPECT_FALSE(t.catalogue.LatestUnfinished());
    EXPECT_EQ(t.catalogue.HistoryPaths(), (std::set<std::string>{"/p/a.jpg"}));
    ASSERT_EQ(t.catalogue.Backups().size(), 1u);
    EXPECT_EQ(t.catalogue.Backups()[0].recorded.size(), 1u);
}

TEST(BackupCatalogue, TheHistoryStartsAfreshButTheDiscsStayCatalogued) {
    ThreeDiscs t;
    ASSERT_TRUE(t.Record(1, "/p/a.jpg", 10));
    // Only the history is cleared; both entries stay catalogued, and a disc recorded afterwards
    // enters the new history.
    ASSERT_TRUE(t.catalogue.StartHistoryAfresh());
    EXPECT_TRUE(t.catalogue.HistoryPaths().empty());
    ASSERT_TRUE(t.Record(2, "/p/b.jpg", 20));
    EXPECT_EQ(t.catalogue.HistoryPaths(), (std::set<std::string>{"/p/b.jpg"}));
    EXPECT_EQ(t.catalogue.Entries().size(), 2u);
}

TEST(BackupCatalogue, KnowsEachPathsLastCopyAndFindsACopyByItsContents) {
    ThreeDiscs t;
    const std::string sha(64, 'a');
    ASSERT_TRUE(t.Record(1, "/p/a.jpg", 10, sha));
    // With the same path on two discs, KnownPaths reports the later copy (size 11, modified 1002)
    // and leaves out unknown paths. SizesWithDigest holds only 10, since the second copy has no
    // digest.
    ASSERT_TRUE(t.Record(2, "/p/a.jpg", 11)); // the same path, changed, on the next disc
    const auto known = t.catalogue.KnownPaths({"/p/a.jpg", "/p/none.jpg"});
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known.at("/p/a.jpg").size, 11u);
    EXPECT_EQ(known.at("/p/a.jpg").modified, 1002);
    EXPECT_EQ(t.catalogue.SizesWithDigest(), (std::set<std::uint64_t>{10}));

    // A copy is found only when both size and digest match; a digest of 'b's finds nothing.
    EXPECT_FALSE(t.catalogue.FindCopy(10, std::string(64, 'b')));
    const auto copy = t.catalogue.FindCopy(10, sha);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->discOf.number, 1);
    EXPECT_EQ(copy->photo.discPath, "Photos/a.jpg");
    // RecordMoved links the new path, with modified time 77, to the existing copy, so the new path
    // enters the history without a new disc.
    ASSERT_TRUE(t.catalogue.RecordMoved({{*copy, "/p/renamed.jpg", 77}}));
    EXPECT_TRUE(t.catalogue.HistoryPaths().count("/p/renamed.jpg"));
    EXPECT_EQ(t.catalogue.KnownPaths({"/p/renamed.jpg"}).at("/p/renamed.jpg").modified, 77);
}

TEST(BackupCatalogue, SurvivesReopeningAndCopiesItselfWhole) {
    ThreeDiscs t;
    // Byte 0xE9 makes the path invalid UTF-8; the test expects it back unchanged after a reopen
    // and after a copy.
    const std::string rawName = "/p/caf\xE9.jpg"; // Latin-1: not UTF-8
    ASSERT_TRUE(t.Record(1, rawName, 10));
    {
        Catalogue again(t.dir / Catalogue::kFileName);
        ASSERT_TRUE(again.Open());
        EXPECT_EQ(again.HistoryPaths(), (std::set<std::string>{rawName}));
        // again goes out of scope before the copy is opened.
        ASSERT_TRUE(again.CopyTo(t.dir / "copy.sqlite"));
    }
    Catalogue copy(t.dir / "copy.sqlite");
    ASSERT_TRUE(copy.Open());
    ASSERT_EQ(copy.Entries().size(), 1u);
    EXPECT_EQ(copy.Entries()[0].photo.source, rawName);
    EXPECT_EQ(copy.Entries()[0].discOf.label, "13122026_1_1OF3");
    EXPECT_EQ(copy.Entries()[0].backupOf.date, "2026-12-13");
}

TEST(BackupCatalogue, AFileThatIsNoCatalogueIsNamedAndLeftAsItIs) {
    TempDir dir;
    const std::string text = "this is not a database, but somebody's notes\n";
    // The file holds text followed by 4096 'x' bytes; the final check expects exactly these bytes
    // back.
    const std::string file = dir.Write("catalogue.sqlite", text + std::string(4096, 'x'));
    Catalogue catalogue(file);
    EXPECT_FALSE(catalogue.Open());
    // rfind(prefix, 0) == 0 checks that the error begins with "The backup catalogue ", the file's
    // path and a space.
    EXPECT_EQ(catalogue.Error().rfind("The backup catalogue " + file + " ", 0), 0u) << catalogue.Error();
    EXPECT_EQ(TempDir::Read(file), text + std::string(4096, 'x'));
}

} // namespace
