#include "catalogue/core/NewPhotos.h"

#include "base/Sha256.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::int64_t ModifiedOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// A photo folder, its history and its catalogue, with one disc recorded.
struct Backed {
    TempDir dir;
    std::string log = dir.Mkdir("log") + "/";
    std::string catalogueFile = dir / "catalogue.sqlite";

    std::string Photo(const std::string& name, const std::string& contents) { return dir.Write("p/" + name, contents); }

    // Records `photos` as written onto one disc that passed its check: in the catalogue (with their SHA-256 when
    // `digests`) and in the history.
    void Record(const std::vector<std::string>& photos, bool digests = true) {
        BackupCatalogue catalogue(catalogueFile);
        ASSERT_TRUE(catalogue.Open()) << catalogue.Error();
        BackupCatalogue::Backup backup;
        backup.date = "2026-12-13";
        backup.number = catalogue.NextBackupNumber(backup.date);
        backup.discs = 1;
        std::vector<BackupCatalogue::Photo> recorded;
        for (const std::string& photo : photos) {
            std::string problem;
            recorded.push_back({photo, "p/" + fs::path(photo).filename().string(), fs::file_size(photo),
                                ModifiedOf(photo), digests ? Sha256::OfFile(photo, problem) : ""});
        }
        ASSERT_TRUE(catalogue.RecordDisc(backup, {1, "13122026_1_1OF1", "DVD+R", 100, "", ""}, recorded));
        ASSERT_TRUE(BackupHistory(log).Commit(photos));
    }
    NewPhotos::Result Find(const std::vector<std::string>& listed) {
        return NewPhotos(log, catalogueFile).Find(listed);
    }
    std::string History() { return TempDir::Read(log + "db.txt"); }
};

TEST(NewPhotos, NewPathsAndPhotosChangedSinceTheirDiscAreNew) {
    Backed b;
    const std::string same = b.Photo("same.jpg", "aaaa");
    const std::string grown = b.Photo("grown.jpg", "bbbb");
    const std::string retouched = b.Photo("retouched.jpg", "cccc");
    const std::string older = b.Photo("older.jpg", "dddd"); // in the history from before the catalogue
    b.Record({same, grown, retouched});
    ASSERT_TRUE(BackupHistory(b.log).Commit({older}));
    const std::string fresh = b.Photo("fresh.jpg", "eeeee");

    b.Photo("grown.jpg", "bbbbbb");  // another size
    b.Photo("retouched.jpg", "CCCC"); // the same size, written again later
    fs::last_write_time(retouched, fs::last_write_time(retouched) + std::chrono::seconds(2));
    b.Photo("older.jpg", "DDDDDD");   // nothing to compare it with: taken as it is

    const auto found = b.Find({fresh, grown, older, retouched, same});
    EXPECT_EQ(found.photos, (std::vector<std::string>{fresh, grown, retouched})); // in listing order
    EXPECT_EQ(found.changed, 2u);
    EXPECT_EQ(found.moved, 0u);
    EXPECT_EQ(found.error, "");
}

// A photograph at a new path whose contents a disc holds was moved or renamed: it is recorded under its new path
// and is not new. Same size with other contents, or a disc that kept no SHA-256, is not enough.
TEST(NewPhotos, MovedPhotosAreRecordedUnderTheirNewPathAndAreNotNew) {
    Backed b;
    const std::string a = b.Photo("a.jpg", "photo a");
    const std::string c = b.Photo("c.jpg", "photo c");
    b.Record({a});
    b.Record({c}, false);
    const std::string moved = b.Photo("2024/a renamed.jpg", "photo a");
    const std::string lookalike = b.Photo("2024/b.jpg", "photo b"); // a's size, other contents
    const std::string movedWithoutDigest = b.Photo("2024/c.jpg", "photo c");
    fs::remove(a);
    fs::remove(c);

    const std::vector<std::string> listed = {moved, lookalike, movedWithoutDigest};
    const auto found = b.Find(listed);
    EXPECT_EQ(found.photos, (std::vector<std::string>{lookalike, movedWithoutDigest}));
    EXPECT_EQ(found.moved, 1u);
    EXPECT_EQ(found.error, "");

    // Recorded in the history and in the catalogue, on the disc that holds its contents.
    const auto inHistory = FileRecord::Paths(b.History());
    EXPECT_NE(std::find(inHistory.begin(), inHistory.end(), moved), inHistory.end());
    BackupCatalogue catalogue(b.catalogueFile);
    ASSERT_TRUE(catalogue.Open());
    const auto entries = catalogue.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.back().photo.source, moved);
    EXPECT_EQ(entries.back().photo.discPath, "p/a.jpg");
    EXPECT_EQ(entries.back().discOf.label, "13122026_1_1OF1");

    // Counted again: the same answer, and the moved photograph is not recorded twice.
    const auto again = b.Find(listed);
    EXPECT_EQ(again.photos, found.photos);
    EXPECT_EQ(again.moved, 0u);
    EXPECT_EQ(catalogue.Entries().size(), 3u);
}

TEST(NewPhotos, WithoutACatalogueThePathAloneDecidesAndTheFileIsLeftAlone) {
    Backed b;
    const std::string a = b.Photo("a.jpg", "photo a");
    const std::string bb = b.Photo("b.jpg", "photo b");
    ASSERT_TRUE(BackupHistory(b.log).Commit({a}));
    b.dir.Write("catalogue.sqlite", "not a database, and not ours to replace");
    const auto found = b.Find({a, bb});
    EXPECT_EQ(found.photos, (std::vector<std::string>{bb}));
    EXPECT_NE(found.error.find(b.catalogueFile), std::string::npos) << found.error;
    EXPECT_EQ(TempDir::Read(b.catalogueFile), "not a database, and not ours to replace");
}

} // namespace
