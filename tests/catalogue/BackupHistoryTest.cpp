/*
 * Tests the history of backed-up paths, which BackupHistory keeps as text records in a log folder.
 * It covers four operations: counting listed paths not yet recorded, committing the pending list
 * into the history, starting a fresh history, and picking the photos for a backup type. Record
 * text is built through FileRecord::AppendTo. File-based cases write db.txt (the history) and
 * dbTemp.txt (the pending list) in a temporary LOG folder before calling BackupHistory. Commits
 * must append only records the history lacks, empty the pending list on success, and leave both
 * files as they were when a write fails.
 */
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileRecord.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Builds record text for the given paths in order, so expected file contents can be compared with
// what BackupHistory writes; an empty list gives an empty string.
std::string Records(std::initializer_list<const char*> paths) {
    std::string text;
    for (const char* p : paths)
        FileRecord::AppendTo(text, p);
    return text;
}

// Matching is on exact whole paths and is case-sensitive, repeated history records do not change
// the count, and text holding no complete record counts as an empty history. For example, history
// a,b,a against pending a,b gives 0. An unclosed record ends the pending list, so only a.jpg is
// counted in that row.
TEST(BackupHistory, CountNew) {
    const struct {
        const char* name;
        std::string history;
        std::string pending;
        std::size_t count;
    } cases[] = {
        {"empty pending list", Records({"/p/a.jpg"}), "", 0},
        {"empty history", "", Records({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}), 3},
        {"all recorded, some twice", Records({"/p/a.jpg", "/p/b.jpg", "/p/a.jpg"}), Records({"/p/a.jpg", "/p/b.jpg"}),
         0},
        {"one new", Records({"/p/a.jpg"}), Records({"/p/a.jpg", "/p/b.jpg"}), 1},
        // A recorded longer path that merely begins with the pending path does not make it backed up.
        {"prefix of a recorded path is new", Records({"/p/a.jpg.old"}), Records({"/p/a.jpg"}), 1},
        {"recorded path is a prefix", Records({"/p/a"}), Records({"/p/a.jpg"}), 1},
        {"other letter case is new", Records({"/p/A.JPG"}), Records({"/p/a.jpg"}), 1},
        {"unclosed record ends the list", Records({}), Records({"/p/a.jpg"}) + "<FILE>/p/b.jpg", 1},
        {"history text with no records", "garbage", Records({"/p/a.jpg"}), 1},
    };
    // The case name is streamed into the failure message so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(BackupHistory::CountNew(c.history, c.pending), c.count) << c.name;
}

// The log path ends in a slash because the readers append file names to it directly. Members
// initialise in declaration order, so history is built from log before the constructor body
// creates LOG.
struct LogFixture {
    TempDir dir;
    std::string log = dir / "LOG/";
    BackupHistory history{log};
    LogFixture() { dir.Mkdir("LOG"); }
    // Puts the history text in db.txt and the pending text in dbTemp.txt inside LOG.
    void Set(const std::string& history, const std::string& pending) {
        dir.Write("LOG/db.txt", history);
        dir.Write("LOG/dbTemp.txt", pending);
    }
    std::string History() const { return TempDir::Read(log + "db.txt"); }
    std::string Pending() const { return TempDir::Read(log + "dbTemp.txt"); }
};

// CountNewFiles reads db.txt at each call: after the file is removed the same listing counts all 3
// paths.
TEST(BackupHistory, CountNewFilesReadsTheHistoryFile) {
    LogFixture f;
    const std::vector<std::string> listed = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    f.Set(Records({"/p/a.jpg"}), "");
    EXPECT_EQ(f.history.CountNewFiles(listed), 2u);
    std::filesystem::remove(f.log + "db.txt");
    EXPECT_EQ(f.history.CountNewFiles(listed), 3u); // a missing history holds nothing
}

// A commit appends only pending records the history lacks, keeping the old order (old, a, then b),
// and empties dbTemp.txt. Committing the same listing again adds nothing.
TEST(BackupHistory, CommitTwiceKeepsEachRecordOnce) {
    LogFixture f;
    const std::string listing = Records({"/p/a.jpg", "/p/b.jpg"});
    f.Set(Records({"/p/old.jpg", "/p/a.jpg"}), listing);
    ASSERT_TRUE(f.history.CommitPending());
    EXPECT_EQ(f.History(), Records({"/p/old.jpg", "/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(f.Pending(), "");
    EXPECT_EQ(f.history.CountNewFiles({"/p/a.jpg", "/p/b.jpg"}), 0u);

    f.dir.Write("LOG/dbTemp.txt", listing);
    ASSERT_TRUE(f.history.CommitPending());
    EXPECT_EQ(f.History(), Records({"/p/old.jpg", "/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(f.history.CountNewFiles({"/p/a.jpg", "/p/b.jpg"}), 0u);
}

// A commit with no db.txt yet creates it holding exactly the pending records.
TEST(BackupHistory, CommitIntoMissingHistoryCreatesIt) {
    LogFixture f;
    f.dir.Write("LOG/dbTemp.txt", Records({"/p/a.jpg"}));
    ASSERT_TRUE(f.history.CommitPending());
    EXPECT_EQ(f.History(), Records({"/p/a.jpg"}));
}

// The limit of old.size() + 20 bytes is too small for the old history plus both long pending
// records, so the commit fails. The inner scope ends the limit before the retry. After the failure
// both files match their earlier text, and the retry appends the whole pending text after old.
TEST(BackupHistory, FailedCommitLeavesHistoryAndPendingListWhole) {
    LogFixture f;
    const std::string old = Records({"/p/old.jpg"});
    const std::string pending = Records({"/p/a-photo-with-a-long-name.jpg", "/p/another-photo.jpg"});
    f.Set(old, pending);
    {
        FileSizeLimit limit(old.size() + 20); // the disk fills up while the new history is written
        EXPECT_FALSE(f.history.CommitPending());
    }
    EXPECT_EQ(f.History(), old);
    EXPECT_EQ(f.Pending(), pending);
    ASSERT_TRUE(f.history.CommitPending());
    EXPECT_EQ(f.History(), old + pending);
}

// A first backup starts an empty history, but records that are still there (the settings lost their backup date,
// say) are kept beside it, never thrown away.
TEST(BackupHistory, StartAfreshKeepsAHistoryThatHoldsRecords) {
    // Each row gives db.txt and db.txt.old before the call and the expected db.txt.old after it.
    // StartAfresh always leaves an empty, regular db.txt. A history with records becomes the kept
    // file, replacing an older kept one, while an empty history leaves any kept file as it was.
    const struct {
        const char* name;
        const char* history; // nullptr: no db.txt yet
        const char* keptBefore;
        const char* keptAfter; // nullptr: no db.txt.old afterwards
    } cases[] = {
        {"no history yet", nullptr, nullptr, nullptr},
        {"empty history", "", nullptr, nullptr},
        {"history with records", "<FILE>/p/a.jpg</FILE>", nullptr, "<FILE>/p/a.jpg</FILE>"},
        {"replaces an older kept one", "<FILE>/p/b.jpg</FILE>", "<FILE>/p/a.jpg</FILE>", "<FILE>/p/b.jpg</FILE>"},
        {"empty history leaves the kept one", "", "<FILE>/p/a.jpg</FILE>", "<FILE>/p/a.jpg</FILE>"},
    };
    // Each row gets its own folder. In the first row nothing is written, so StartAfresh is
    // expected to create db.txt even where the test made no LOG folder.
    for (const auto& c : cases) {
        TempDir dir;
        if (c.history)
            dir.Write("LOG/db.txt", c.history);
        if (c.keptBefore)
            dir.Write("LOG/db.txt.old", c.keptBefore);
        BackupHistory history(dir / "LOG/");
        ASSERT_TRUE(history.StartAfresh()) << c.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(history.HistoryFile())) << c.name;
        EXPECT_EQ(TempDir::Read(history.HistoryFile()), "") << c.name;
        EXPECT_EQ(std::filesystem::exists(history.KeptHistoryFile()), c.keptAfter != nullptr) << c.name;
        if (c.keptAfter) {
            EXPECT_EQ(TempDir::Read(history.KeptHistoryFile()), c.keptAfter) << c.name;
        }
    }
}

// OnlyNew gives the listed paths missing from the history, in listing order, and its size equals
// CountNewFiles; All gives the whole listing unchanged.
TEST(BackupHistory, PhotosToBackUp) {
    LogFixture f;
    const std::vector<std::string> listed = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    f.Set(Records({"/p/a.jpg", "/p/c.jpg"}), "");
    EXPECT_EQ(f.history.PhotosToBackUp(listed, BackupType::OnlyNew), (std::vector<std::string>{"/p/b.jpg", "/p/d.jpg"}));
    EXPECT_EQ(f.history.PhotosToBackUp(listed, BackupType::OnlyNew).size(), f.history.CountNewFiles(listed));
    EXPECT_EQ(f.history.PhotosToBackUp(listed, BackupType::All), listed);
}

} // namespace
