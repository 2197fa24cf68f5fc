/*
 * Tests restoring a chosen set of photographs from a backup spread over several discs. The
 * TwoBackups fixture writes a catalogue of two backups into a temporary folder and keeps one fake
 * disc per label, holding random photograph bytes whose SHA-256 the catalogue records. It then
 * loads the catalogue's rows. Tests drive SetRestore either through Run with scripted disc
 * requests, or step by step with Insert, NextRequest and Report, and check the prompts, the report
 * and the files written. Further tests cover loading a catalogue from a disc, searching it, moved
 * photographs and choosing the fullest of several catalogues.
 */
#include "restore/core/SetRestore.h"

#include "restore/core/DiscSet.h"

#include "base/Sha256.h"
#include "support/FakeRestoreSource.h"
#include "support/RandomBytes.h"
#include "support/ScriptedDiscRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Restore;

// Hex SHA-256 of the bytes, the form each photo row stores; flipping one byte of a disc's copy
// makes its digest differ from the row's.
std::string Digest(const std::string& bytes) {
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return sha.HexDigest();
}

// A catalogue with backup 1 of 12 November 2026 (two discs) and backup 2 of 13 December 2026 (three discs, two
// photographs on each), and the discs themselves.
struct TwoBackups {
    TempDir dir;
    // The catalogue's path, its fixed file name inside the temporary folder; later tests reopen
    // it, copy it onto a disc or read its bytes.
    std::string file = dir / BackupCatalogue::kFileName;
    // Fake discs keyed by label and owned here, so tests can reach them through Disc and alter
    // them before a restore.
    std::map<std::string, std::unique_ptr<FakeRestoreSource>> discs;
    CatalogueRows rows;
    // Id of the second backup, the one most tests restore whole.
    std::int64_t december = 0;

    TwoBackups() {
        BackupCatalogue catalogue(file);
        EXPECT_TRUE(catalogue.Open()) << catalogue.Error();
        // First backup: two discs with one photograph each.
        Record(catalogue, "2026-11-12", 1, 2, {{"2025/a.jpg"}, {"2025/b.jpg"}});
        // Second backup: three discs with two photographs each. The colon in the last name makes
        // that photograph's disc path differ from its catalogue path.
        december = Record(catalogue, "2026-12-13", 2, 3,
                          {{"2026/Beach/c.jpg", "2026/Beach/d.jpg"}, {"2026/Snow/e.jpg", "2026/Snow/f.jpg"},
                           {"2026/g.jpg", "2026/IMG:h.jpg"}});
        std::string error;
        // Rows are loaded only after both backups are recorded, so they hold all eight
        // photographs.
        EXPECT_TRUE(LoadCatalogue(file, rows, error)) << error;
    }

    // Records one backup disc by disc and creates a fake disc for each label with that disc's
    // photographs; photos[i] belongs to disc i+1, so it must hold count lists. Returns backup.id
    // as it stands after recording.
    std::int64_t Record(BackupCatalogue& catalogue, const std::string& date, int number, int count,
                        const std::vector<std::vector<std::string>>& photos) {
        BackupCatalogue::Backup backup;
        backup.date = date;
        backup.number = number;
        backup.discs = count;
        backup.folder = "/home/anna/Photos";
        // Reorders the ISO date into day, month and year: "YYYY-MM-DD" becomes "DDMMYYYY".
        const std::string day = backup.date.substr(8, 2) + backup.date.substr(5, 2) + backup.date.substr(0, 4);
        for (int disc = 1; disc <= count; ++disc) {
            // For backup 2, disc 1 of 3, the label ends "_2_1OF3"; tests later look discs up by
            // this exact label.
            const std::string label =
                day + "_" + std::to_string(number) + "_" + std::to_string(disc) + "OF" + std::to_string(count);
            auto source = std::make_unique<FakeRestoreSource>(label);
            std::vector<BackupCatalogue::Photo> rows;
            for (const std::string& relative : photos[static_cast<std::size_t>(disc - 1)]) {
                // Size and seed derive from the path, so each photograph's bytes differ:
                // "2025/a.jpg" has 10 characters, giving 3010 bytes and seed 10*31+1 = 311 on disc
                // 1.
                const std::string bytes = RandomBytes(3000 + relative.size(), static_cast<unsigned>(relative.size() * 31 + disc));
                std::string discPath = "Photos/" + relative;
                // A path with a colon is stored on the disc under another name. The row keeps
                // both, and the first test checks that the restored file carries the catalogue's
                // name.
                if (relative.find(':') != std::string::npos)
                    discPath = "Photos/2026/IMG_h~12345678.jpg";
                source->Add(discPath, bytes);
                // Each row pairs the computer path with the disc path, the size and the digest of
                // the same bytes just added to the fake disc.
                rows.push_back({"/home/anna/Photos/" + relative, discPath, bytes.size(), 1'000'000'000LL * disc,
                                Digest(bytes)});
            }
            // Each disc is recorded with its number and label; backup.id is read only after these
            // calls.
            EXPECT_TRUE(catalogue.RecordDisc(backup, {disc, label, "DVD+R", 1, "", ""}, rows)) << catalogue.Error();
            discs[label] = std::move(source);
        }
        return backup.id;
    }
    // at() throws std::out_of_range for an unknown label, so a mistyped label fails the test at
    // once.
    FakeRestoreSource& Disc(const std::string& label) { return *discs.at(label); }
};

TEST(SetRestore, AsksForEachDiscTakesThemInAnyOrderAndNamesAWrongOne) {
    TwoBackups t;
    TempDir target;
    TaskProgress photos, bytes;
    SetRestore set(WholeBackup(t.rows, t.december), target.Path(), t.rows.backups, &photos, &bytes);
    // The photo progress total is already 6 at construction, one for each chosen photograph of the
    // second backup.
    EXPECT_EQ(photos.Total(), 6);

    ScriptedDiscRequests requests;
    // The five answers are used in order: disc 3 although disc 1 is asked for, then disc 1, a disc
    // of the first backup, disc 1 again and finally disc 2.
    requests.Insert(t.Disc("13122026_2_3OF3"))
        .Insert(t.Disc("13122026_2_1OF3"))
        .Insert(t.Disc("12112026_1_1OF2"))
        .Insert(t.Disc("13122026_2_1OF3"))
        .Insert(t.Disc("13122026_2_2OF3"));
    const SetReport report = set.Run(requests, {});

    const auto& asked = requests.Asked();
    ASSERT_EQ(asked.size(), 5u);
    // The first request asks for the lowest-numbered disc still needed and counts its two
    // photographs.
    EXPECT_EQ(asked[0].prompt, "Please insert disc 1 of the backup of 13 December 2026 (label 13122026_2_1OF3).");
    EXPECT_EQ(asked[0].photos, 2);
    EXPECT_EQ(asked[0].problem, "");
    // Disc 3 was taken out of order, so the next request still asks for disc 1.
    EXPECT_EQ(asked[1].disc.disc, 1);
    EXPECT_EQ(asked[2].prompt, "Please insert disc 2 of the backup of 13 December 2026 (label 13122026_2_2OF3).");
    // A disc of the other backup is named in the problem of the following request, which still
    // asks for disc 2.
    EXPECT_EQ(asked[3].problem, "This is disc 1 of the backup of 12 November 2026, label 12112026_1_1OF2.");
    // A disc whose photographs are all restored gets its own wording, and the request stays on
    // disc 2.
    EXPECT_EQ(asked[4].problem,
              "This is disc 1 of the backup of 13 December 2026, label 13122026_2_1OF3: its photographs are restored "
              "already.");
    EXPECT_EQ(asked[4].disc.disc, 2);

    EXPECT_EQ(report.restored.size(), 6u);
    EXPECT_TRUE(report.notRestored.empty());
    EXPECT_FALSE(report.stopped);
    // The colon-named photograph is written under its catalogue name, with the bytes of its
    // renamed copy on the disc.
    EXPECT_EQ(TempDir::Read(target / "2026/IMG:h.jpg"), t.Disc("13122026_2_3OF3").At("Photos/2026/IMG_h~12345678.jpg").bytes);
    EXPECT_EQ(TempDir::Read(target / "2026/Snow/e.jpg"), t.Disc("13122026_2_2OF3").At("Photos/2026/Snow/e.jpg").bytes);
    EXPECT_EQ(photos.Done(), 6);
    // Byte progress reaches its own total, whatever the sizes summed to.
    EXPECT_EQ(bytes.Done(), bytes.Total());
    EXPECT_EQ(report.Summary(), "6 photographs restored.");
}

TEST(SetRestore, ReportsWhatCouldNotBeRestoredWithItsDiscAndWhy) {
    TwoBackups t;
    TempDir target;
    // Marks 50 bytes from byte 100 as unreadable; these figures reappear word for word in the
    // summary.
    t.Disc("13122026_2_1OF3").At("Photos/2026/Beach/d.jpg").unreadable = {{100, 50}};
    // Flips the lowest bit of byte 7 so this copy's SHA-256 no longer matches the catalogue's.
    t.Disc("13122026_2_2OF3").At("Photos/2026/Snow/f.jpg").bytes[7] ^= 1;
    SetRestore set(WholeBackup(t.rows, t.december), target.Path(), t.rows.backups);
    ScriptedDiscRequests requests;
    // The third request, for disc 3, is skipped, so both of its photographs end as DiscNotGiven.
    requests.Insert(t.Disc("13122026_2_1OF3")).Insert(t.Disc("13122026_2_2OF3")).Skip();
    const SetReport report = set.Run(requests, {});

    ASSERT_EQ(requests.Asked().size(), 3u);
    EXPECT_EQ(report.restored.size(), 2u);
    // Here the failures come out in disc order, and within disc 3 in the order its photographs
    // were recorded.
    ASSERT_EQ(report.notRestored.size(), 4u);
    EXPECT_EQ(report.notRestored[0].what.reason, Reason::Unreadable);
    EXPECT_EQ(report.notRestored[0].disc.disc, 1);
    EXPECT_EQ(report.notRestored[1].what.reason, Reason::ChecksumMismatch);
    EXPECT_EQ(report.notRestored[2].what.reason, Reason::DiscNotGiven);
    EXPECT_EQ(report.notRestored[3].what.reason, Reason::DiscNotGiven);
    EXPECT_EQ(report.Summary(),
              "2 photographs restored.\n"
              "4 photographs could not be restored:\n"
              "- on disc 1 of the backup of 13 December 2026 (label 13122026_2_1OF3): 2026/Beach/d.jpg: 50 bytes from "
              "byte 100 could not be read from the disc.\n"
              "- on disc 2 of the backup of 13 December 2026 (label 13122026_2_2OF3): 2026/Snow/f.jpg: its bytes on "
              "the disc are not the ones backed up (its SHA-256 differs).\n"
              "- on disc 3 of the backup of 13 December 2026 (label 13122026_2_3OF3): 2026/g.jpg: its disc was not put "
              "in.\n"
              "- on disc 3 of the backup of 13 December 2026 (label 13122026_2_3OF3): 2026/IMG:h.jpg: its disc was "
              "not put in.");
}

TEST(SetRestore, ADiscPulledOutIsAskedForAgainAndGoesOnWhereItStopped) {
    TwoBackups t;
    TempDir target;
    FakeRestoreSource& first = t.Disc("13122026_2_1OF3");
    // The fake's block size is set to 500, so the disc can go away part of the way into a file.
    first.SetBlock(500);
    // c.jpg and d.jpg are 3016 bytes each (16-character paths), so 4000 bytes cover c.jpg and 984
    // bytes of d.jpg.
    first.GoAwayAfter(4000); // the first photograph, and part of the second
    std::vector<Chosen> chosen = WholeBackup(t.rows, t.december);
    // Keeps only the first two chosen photographs, both on disc 1, so one disc finishes the set.
    chosen.resize(2);
    SetRestore set(chosen, target.Path(), t.rows.backups);
    // Inserts the disc directly, without Run; its going away shows up in the next request.
    set.Insert(first, {});
    // Disc 1 is asked for again with one photograph left: c.jpg was finished and d.jpg was not.
    const auto again = set.NextRequest();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->disc.disc, 1);
    EXPECT_EQ(again->photos, 1);
    EXPECT_NE(again->problem.find("went away while d.jpg was being restored into " + target.Path() + "/2026/Beach"),
              std::string::npos)
        << again->problem;

    first.PutBack();
    // Once put back and inserted again, d.jpg is completed and no request remains.
    set.Insert(first, {});
    EXPECT_FALSE(set.NextRequest());
    const SetReport report = set.Report();
    EXPECT_EQ(report.restored.size(), 2u);
    EXPECT_TRUE(report.notRestored.empty());
}

TEST(SetRestore, AWriteFailureOrAStopEndsItAndTheRestIsNamed) {
    TwoBackups t;
    TempDir target;
    SetRestore set(WholeBackup(t.rows, t.december), target.Path(), t.rows.backups);
    ScriptedDiscRequests requests;
    // Disc 2 is restored, then the stop answers the next request; the four photographs on discs 1
    // and 3 end as RestoreEnded.
    requests.Insert(t.Disc("13122026_2_2OF3")).Stop();
    const SetReport report = set.Run(requests, {});
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.restored.size(), 2u);
    ASSERT_EQ(report.notRestored.size(), 4u);
    for (const auto& missed : report.notRestored)
        EXPECT_EQ(missed.what.reason, Reason::RestoreEnded);
}

TEST(SetRestore, WhatToRestoreComesFromTheCatalogueOfAnyDisc) {
    TwoBackups t;
    // The last disc carries the catalogue as it was: the fake hands out its bytes.
    FakeRestoreSource& last = t.Disc("13122026_2_3OF3");
    // Places the catalogue file's bytes on the disc at the path LoadDiscCatalogue reads.
    last.Add("Orvanel Catalogue/catalogue.sqlite", TempDir::Read(t.file));
    TempDir scratch;
    CatalogueRows rows;
    std::string error;
    // The scratch folder takes a temporary copy of the disc's catalogue, which the check below
    // expects to be gone afterwards.
    ASSERT_TRUE(LoadDiscCatalogue(last, scratch.Path(), rows, error)) << error;
    EXPECT_EQ(rows.backups.size(), 2u);
    EXPECT_EQ(WholeBackup(rows, t.december).size(), 6u);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << "the copy of the catalogue is removed";

    // Disc 1 has no catalogue copy, so loading fails with an error naming the path looked for.
    EXPECT_FALSE(LoadDiscCatalogue(t.Disc("13122026_2_1OF3"), scratch.Path(), rows, error));
    EXPECT_EQ(error, "The disc carries no catalogue (Orvanel Catalogue/catalogue.sqlite).");

    // The search chooses across backups, in the catalogue's order.
    const std::vector<Chosen> found = Matching(t.rows, "BEACH");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].entry.relative, "2026/Beach/c.jpg");
    EXPECT_EQ(found[0].disc.label, "13122026_2_1OF3");
    // Both words must match: "2025" and ".jpg" together pick a.jpg and b.jpg, the second on disc 2
    // of the first backup.
    const std::vector<Chosen> jpgs2025 = Matching(t.rows, "2025 .jpg");
    ASSERT_EQ(jpgs2025.size(), 2u);
    EXPECT_EQ(jpgs2025[1].disc.label, "12112026_1_2OF2");
}

TEST(SetRestore, AMovedPhotographComesBackAtItsLatestPath) {
    TwoBackups t;
    // b.jpg was moved on the computer since: the catalogue holds it at its new path, on the same disc.
    BackupCatalogue catalogue(t.file);
    ASSERT_TRUE(catalogue.Open());
    // Finds the catalogue copy of b.jpg by its size and digest.
    auto copy = catalogue.FindCopy(t.rows.photos[1].photo.size, t.rows.photos[1].photo.sha256);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(catalogue.RecordMoved({{*copy, "/home/anna/Photos/Moved/b.jpg", 5}})) << catalogue.Error();
    CatalogueRows rows;
    std::string error;
    ASSERT_TRUE(LoadCatalogue(t.file, rows, error));
    // After reloading, the first backup's second photograph carries its new path, relative to the
    // backup folder.
    const std::vector<Chosen> november = WholeBackup(rows, rows.backups[0].id);
    ASSERT_EQ(november.size(), 2u);
    EXPECT_EQ(november[1].entry.relative, "Moved/b.jpg");
}

// A catalogue at `file` that knows the discs up to `upToDisc` of the backup of `date` in `t`.
void Record(const TwoBackups& t, const std::string& file, const std::string& date, int upToDisc) {
    // Writes a fresh catalogue at file that holds only the first upToDisc discs of the backup with
    // the given date, copied from t's rows.
    BackupCatalogue catalogue(file);
    EXPECT_TRUE(catalogue.Open());
    for (const BackupCatalogue::Backup& backup : t.rows.backups) {
        if (backup.date != date)
            continue;
        // The id and recorded list are cleared before this backup is recorded into the new
        // catalogue.
        BackupCatalogue::Backup copy = backup;
        copy.id = 0;
        copy.recorded.clear();
        for (int disc = 1; disc <= upToDisc; ++disc) {
            std::vector<BackupCatalogue::Photo> photos;
            BackupCatalogue::Disc recorded;
            // Gathers the disc's photographs and its disc row from t's rows, by backup id and disc
            // number.
            for (const BackupCatalogue::Entry& row : t.rows.photos)
                if (row.backupOf.id == backup.id && row.discOf.number == disc) {
                    photos.push_back(row.photo);
                    recorded = row.discOf;
                }
            EXPECT_TRUE(catalogue.RecordDisc(copy, recorded, photos)) << catalogue.Error();
        }
    }
}

// Of the catalogues at hand, the one that knows most of the given disc's backup is used: the data folder's, which
// knows the discs written after the one in hand, over the disc's own copy; but the disc's copy over a data folder's
// catalogue that knows nothing of its backup, however big.
TEST(SetRestore, TheCatalogueThatKnowsMostOfTheDiscsBackupIsUsed) {
    TwoBackups t;
    // Builds a partial catalogue and returns its file bytes, ready to place on a fake disc.
    const auto catalogueOf = [&](const std::string& file, const std::string& date, int upToDisc) {
        Record(t, file, date, upToDisc);
        return TempDir::Read(file); // closed: whole, without its log
    };
    // Disc 1 of December carries the catalogue as it was when it was written: its own photographs only.
    FakeRestoreSource& first = t.Disc("13122026_2_1OF3");
    // Disc 1's copy knows only one of the second backup's three discs.
    first.Add("Orvanel Catalogue/catalogue.sqlite", catalogueOf(t.dir / "early.sqlite", "2026-12-13", 1));
    const std::vector<GivenDisc> given{{"disc 1", &first}};

    CatalogueRows rows;
    // The fixture's file knows all three discs of that backup, so it is chosen over the copy on
    // disc 1.
    ASSERT_TRUE(FullestCatalogue(given, t.file, rows));
    EXPECT_EQ(WholeBackup(rows, rows.backups.back().id).size(), 6u) << "the data folder's, which knows all three discs";

    // A data folder whose catalogue knows only November's backup (more photographs in all than the disc's copy).
    catalogueOf(t.dir / "other.sqlite", "2026-11-12", 2);
    // It loses to the disc's copy because it knows nothing of the backup of the disc in hand.
    ASSERT_TRUE(FullestCatalogue(given, t.dir / "other.sqlite", rows));
    ASSERT_EQ(rows.backups.size(), 1u);
    EXPECT_EQ(rows.backups[0].date, "2026-12-13") << "the disc's own copy";

    // No disc copy and no catalogue file: none.
    FakeRestoreSource bare("13122026_2_2OF3");
    // With neither a copy on the disc nor the file, FullestCatalogue returns false.
    EXPECT_FALSE(FullestCatalogue({{"disc 2", &bare}}, t.dir / "missing.sqlite", rows));
}

} // namespace
