/*
 * Tests a restorer that copies photographs named by catalogue entries from a restore source into a
 * folder, then checks both the returned DiscOutcome and the files actually left on disk. The Disc
 * fixture builds a FakeRestoreSource and the matching entries from the same bytes, so each entry's
 * size, time and SHA-256 agree with the source until a test damages one or the other. Tests cover
 * a fresh folder, a folder that already holds photos, damaged or missing photographs, and repair
 * through a callback given to RepairWith. They also cover a full drive, a read-only folder, a disc
 * that goes away, leftover temporary files and a stop request.
 */
#include "restore/core/DiscRestorer.h"

#include "base/Sha256.h"
#include "support/FakeRestoreSource.h"
#include "support/FileSizeLimit.h"
#include "support/RandomBytes.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Restore;
namespace fs = std::filesystem;

// Gives the hex SHA-256 in the same form the entries carry, so a catalogue checksum built here
// compares equal to the one the restorer computes.
std::string Digest(const std::string& bytes) {
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return sha.HexDigest();
}

// Gives seconds and nanoseconds joined into one count. For example, 1'700'000'000'123'456'789
// needs the restored file to keep 123,456,789 ns, not just whole seconds. A failed stat gives -1,
// which never equals an entry's time.
std::int64_t ModifiedNs(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return -1;
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Every file below `folder`, as paths below it.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    // Only regular files are listed, so empty folders do not count. Sorting makes the result
    // comparable with the literal vectors the tests expect, whatever order the directory yields.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(fs::relative(item.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A disc of backup 2 of 13 December 2026 with a few photographs, one of them under a name Joliet made of
// "IMG:3.jpg", and the entries the catalogue has for them.
struct Disc {
    // The label reappears verbatim in the went-away message, which checks it against this exact
    // string.
    FakeRestoreSource source{"13122026_2_2OF3"};
    std::vector<Entry> entries;

    Disc() {
        Photo("Photos/2024/Beach/IMG_1.jpg", "2024/Beach/IMG_1.jpg", RandomBytes(10'000, 1), 1'700'000'000'123'456'789);
        Photo("Photos/2024/Snow/IMG_2.jpg", "2024/Snow/IMG_2.jpg", RandomBytes(5'000, 2), 1'600'000'000'000'000'001);
        // The disc path and the relative name differ here, so restoring under the relative name
        // (colon kept) is checked separately from the disc's name.
        Photo("Photos/IMG_3~0badf00d.jpg", "IMG:3.jpg", RandomBytes(3'000, 3), 1'500'000'000'500'000'000);
    }
    void Photo(const std::string& discPath, const std::string& relative, const std::string& bytes,
               std::int64_t modified) {
        source.Add(discPath, bytes, modified);
        // Field order is disc path, relative path, size, time, SHA-256. All of them are taken from
        // the bytes just added, so an undamaged disc restores every entry.
        entries.push_back({discPath, relative, bytes.size(), modified, Digest(bytes)});
    }
    // Reads from the source rather than a stored copy, so it reflects damage a test applies later.
    const std::string& Bytes(std::size_t at) { return source.At(entries[at].discPath).bytes; }
};

TEST(DiscRestorer, IntoANewFolderKeepsTheStructureTheNamesAndTheTimes) {
    TempDir dir;
    Disc disc;
    TaskProgress photos, bytes;
    const std::string target = dir / "Restored from backup 13 December 2026";
    // The two progress counters are given so the test can check what counts as done: one counts
    // photographs, the other bytes.
    DiscRestorer restorer(disc.source, target, 2, &photos, &bytes);
    // A default stop token is never signalled, so the run goes to its end.
    const DiscOutcome outcome = restorer.Run(disc.entries, {});

    EXPECT_EQ(outcome.end, DiscOutcome::End::Finished);
    ASSERT_EQ(outcome.restored.size(), 3u);
    EXPECT_TRUE(outcome.notRestored.empty());
    EXPECT_EQ(FilesBelow(target), (std::vector<std::string>{"2024/Beach/IMG_1.jpg", "2024/Snow/IMG_2.jpg", "IMG:3.jpg"}));
    for (std::size_t at = 0; at < disc.entries.size(); ++at) {
        const std::string path = target + "/" + disc.entries[at].relative;
        EXPECT_EQ(outcome.restored[at].path, path);
        EXPECT_EQ(TempDir::Read(path), disc.Bytes(at)) << path;
        EXPECT_EQ(ModifiedNs(path), disc.entries[at].modified) << path;
    }
    EXPECT_EQ(photos.Done(), 3);
    // 10,000 + 5,000 + 3,000 bytes of the three photographs.
    EXPECT_EQ(bytes.Done(), 18'000);
}

// Into the photo folder: what is missing comes back, what is there and the same stays as it is, and a different
// file of the name is never overwritten: the disc's copy lands beside it.
struct IntoPhotoFolderCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> there; // files already in the folder: name, contents
    const char* landsAs;                                    // "" when nothing is copied
    // When true, exactly one entry is expected in outcome.alreadyThere, meaning nothing was copied
    // for it.
    bool alreadyThere;
};

class IntoPhotoFolder : public testing::TestWithParam<IntoPhotoFolderCase> {};

TEST_P(IntoPhotoFolder, CopiesOnlyWhatIsMissingOrDifferent) {
    const IntoPhotoFolderCase& c = GetParam();
    TempDir dir;
    const std::string photo = RandomBytes(20'000, 7);
    FakeRestoreSource source("13122026_2_2OF3");
    source.Add("Photos/a.jpg", photo, 1'000'000'000);
    const std::vector<Entry> entries = {{"Photos/a.jpg", "a.jpg", photo.size(), 1'000'000'000, Digest(photo)}};
    const std::string folder = dir.Mkdir("Photos");
    for (const auto& [name, contents] : c.there)
        dir.Write("Photos/" + name, contents == "PHOTO" ? photo : contents);
    std::vector<std::pair<std::string, std::string>> before;
    // Contents are read back before the run, to prove afterwards that no existing file was
    // overwritten.
    for (const auto& [name, contents] : c.there)
        before.emplace_back(name, TempDir::Read(folder + "/" + name));

    const DiscOutcome outcome = DiscRestorer(source, folder, 2).Run(entries, {});

    EXPECT_EQ(outcome.end, DiscOutcome::End::Finished);
    EXPECT_EQ(outcome.alreadyThere.size(), c.alreadyThere ? 1u : 0u);
    // landsAs is a C string; its first character tells an empty name (nothing copied) from a real
    // one.
    if (*c.landsAs) {
        ASSERT_EQ(outcome.restored.size(), 1u);
        EXPECT_EQ(outcome.restored[0].path, folder + "/" + c.landsAs);
        EXPECT_EQ(TempDir::Read(folder + "/" + c.landsAs), photo);
        EXPECT_EQ(ModifiedNs(folder + "/" + c.landsAs), 1'000'000'000);
    } else {
        EXPECT_TRUE(outcome.restored.empty());
        // The file on hand is judged without reading the disc. The same-size case shows that size
        // alone does not decide it.
        EXPECT_TRUE(source.Reads().empty()) << "a photograph that is there already is not read from the disc";
    }
    for (const auto& [name, contents] : before)
        EXPECT_EQ(TempDir::Read(folder + "/" + name), contents) << name << " was changed";
    // No extra file may remain, such as a temporary part: only the files that were there plus at
    // most the one copy.
    EXPECT_EQ(FilesBelow(folder).size(), c.there.size() + (*c.landsAs ? 1 : 0));
}

// With both a.jpg and the first beside-name taken by other contents, the copy gets a further
// suffix. When the beside-name already holds the photo, it counts as already there.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntoPhotoFolder,
    testing::Values(IntoPhotoFolderCase{"Missing", {}, "a.jpg", false},
                    IntoPhotoFolderCase{"Identical", {{"a.jpg", "PHOTO"}}, "", true},
                    IntoPhotoFolderCase{"Differs", {{"a.jpg", "retouched"}}, "a (from disc 2).jpg", false},
                    IntoPhotoFolderCase{"DiffersOfTheSameSize", {{"a.jpg", std::string(20'000, 'x')}},
                                        "a (from disc 2).jpg", false},
                    IntoPhotoFolderCase{"FromDiscNameTakenToo",
                                        {{"a.jpg", "retouched"}, {"a (from disc 2).jpg", "something else"}},
                                        "a (from disc 2, 2).jpg", false},
                    IntoPhotoFolderCase{"FromDiscCopyThereAlready",
                                        {{"a.jpg", "retouched"}, {"a (from disc 2).jpg", "PHOTO"}}, "", true}),
    [](const testing::TestParamInfo<IntoPhotoFolderCase>& info) { return std::string(info.param.name); });

// A photograph whose bytes are not all there or not the ones backed up is not restored, is named with the reason,
// and leaves no file behind; the others of the disc are restored all the same.
struct DamagedCase {
    const char* name;
    // Runs before the restore and may change the source's copy, its listed checksum, or the entry
    // itself.
    void (*damage)(FakeRestoreSource& source, Entry& entry);
    Reason reason;
    const char* says;
};

class DamagedPhoto : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPhoto, IsNotRestoredAndNamed) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    Disc disc;
    // Only the first photograph is damaged; the other two must still be restored.
    c.damage(disc.source, disc.entries[0]);
    const DiscOutcome outcome = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});

    EXPECT_EQ(outcome.end, DiscOutcome::End::Finished);
    ASSERT_EQ(outcome.notRestored.size(), 1u);
    EXPECT_EQ(outcome.notRestored[0].reason, c.reason);
    // rfind at position 0 checks that the text starts with the relative path followed by a colon.
    EXPECT_EQ(outcome.notRestored[0].text.rfind("2024/Beach/IMG_1.jpg: ", 0), 0u) << outcome.notRestored[0].text;
    EXPECT_NE(outcome.notRestored[0].text.find(c.says), std::string::npos) << outcome.notRestored[0].text;
    EXPECT_EQ(outcome.restored.size(), 2u);
    // The damaged photograph leaves no file, not even a partial one.
    EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"2024/Snow/IMG_2.jpg", "IMG:3.jpg"}));
}

// Byte counts are written with thousands separators. Two unreadable ranges of 10 bytes each add up
// to the "20 bytes in 2 places" message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPhoto,
    testing::Values(
        DamagedCase{"Unreadable",
                    [](FakeRestoreSource& s, Entry& e) { s.At(e.discPath).unreadable = {{4096, 2048}}; },
                    Reason::Unreadable, "2,048 bytes from byte 4,096 could not be read from the disc"},
        DamagedCase{"UnreadableInTwoPlaces",
                    [](FakeRestoreSource& s, Entry& e) { s.At(e.discPath).unreadable = {{0, 10}, {9000, 10}}; },
                    Reason::Unreadable, "20 bytes in 2 places could not be read"},
        DamagedCase{"ChecksumOfTheCatalogue",
                    [](FakeRestoreSource& s, Entry& e) { s.At(e.discPath).bytes[5000] ^= 1; },
                    Reason::ChecksumMismatch, "not the ones backed up"},
        // Without a SHA-256 in the catalogue (a disc's own copy), the disc's checksum list holds it.
        DamagedCase{"ChecksumOfTheDisc",
                    [](FakeRestoreSource& s, Entry& e) {
                        e.sha256.clear();
                        // The listed checksum is taken before the bit flip, so the disc's list
                        // still holds the good digest and the flipped bytes mismatch it.
                        s.At(e.discPath).listed = Digest(s.At(e.discPath).bytes);
                        s.At(e.discPath).bytes[5000] ^= 1;
                    },
                    Reason::ChecksumMismatch, "not the ones backed up"},
        // Without any SHA-256, the size still tells.
        DamagedCase{"Size",
                    [](FakeRestoreSource& s, Entry& e) {
                        e.sha256.clear();
                        // Without either checksum, only the size is compared: pop_back leaves
                        // 9,999 of the 10,000 bytes.
                        s.At(e.discPath).listed = "";
                        s.At(e.discPath).bytes.pop_back();
                    },
                    Reason::ChecksumMismatch, "the disc holds 9,999 bytes of it where 10,000 bytes were backed up"},
        DamagedCase{"NotOnTheDisc", [](FakeRestoreSource&, Entry& e) { e.discPath = "Photos/gone.jpg"; },
                    Reason::NotOnDisc, "the disc does not hold it"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// With recovery data, the same damage costs nothing: the photograph is read again from the disc repaired from it
// and restored whole, marked as repaired. A photograph the disc does not hold is not looked for there.
TEST_P(DamagedPhoto, IsReadAgainFromTheRepairedDisc) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    // whole is built with the same seeds and times, so its bytes equal the undamaged photographs.
    Disc disc, whole;
    c.damage(disc.source, disc.entries[0]);
    int repairs = 0;
    DiscRestorer restorer(disc.source, dir.Path(), 2);
    // The callback counts its calls and hands back the undamaged twin as the repaired disc.
    restorer.RepairWith([&](std::stop_token) {
        ++repairs;
        return &whole.source;
    });
    const DiscOutcome outcome = restorer.Run(disc.entries, {});

    EXPECT_EQ(outcome.end, DiscOutcome::End::Finished);
    // A missing photograph is reported without the repair being tried at all.
    if (c.reason == Reason::NotOnDisc) {
        EXPECT_EQ(repairs, 0);
        EXPECT_EQ(outcome.notRestored.size(), 1u);
        return;
    }
    EXPECT_EQ(repairs, 1);
    EXPECT_TRUE(outcome.notRestored.empty());
    ASSERT_EQ(outcome.restored.size(), 3u);
    // Only the photograph that needed the repaired disc is marked; the others come from the
    // original source.
    EXPECT_TRUE(outcome.restored[0].repaired);
    EXPECT_FALSE(outcome.restored[1].repaired);
    EXPECT_EQ(TempDir::Read(dir / "2024/Beach/IMG_1.jpg"), whole.Bytes(0));
}

// When the disc carries no recovery data, or its recovery data cannot rebuild the photograph either, it is named as
// not restored, and the name says that the recovery data was tried.
TEST(DiscRestorer, APhotographTheRecoveryDataCannotRebuildIsNamed) {
    struct Case {
        const char* name;
        bool repairable; // the disc carries recovery data
        const char* says;
    };
    for (const Case& c : {Case{"no recovery data", false, "could not be read from the disc."},
                          Case{"still damaged", true, "could not be read from the disc, and its recovery data could "
                                                      "not rebuild it."}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Disc disc, repaired;
        // Two damaged photographs, the second rebuilt by the recovery data: the repair is made once.
        disc.source.At(disc.entries[0].discPath).unreadable = {{0, 2048}};
        disc.source.At(disc.entries[1].discPath).unreadable = {{0, 2048}};
        repaired.source.At(repaired.entries[0].discPath).unreadable = {{0, 2048}};
        int repairs = 0;
        DiscRestorer restorer(disc.source, dir.Path(), 2);
        restorer.RepairWith([&](std::stop_token) {
            ++repairs;
            return c.repairable ? &repaired.source : nullptr;
        });
        const DiscOutcome outcome = restorer.Run(disc.entries, {});
        // Two damaged photographs still lead to a single repair, even when the callback returns
        // nullptr.
        EXPECT_EQ(repairs, 1);
        ASSERT_EQ(outcome.notRestored.size(), c.repairable ? 1u : 2u);
        EXPECT_EQ(outcome.notRestored[0].text, std::string("2024/Beach/IMG_1.jpg: 2,048 bytes from byte 0 ") + c.says);
        const std::vector<std::string> left = c.repairable
                                                  ? std::vector<std::string>{"2024/Snow/IMG_2.jpg", "IMG:3.jpg"}
                                                  : std::vector<std::string>{"IMG:3.jpg"};
        // Without recovery data both damaged photographs are missing; only the third is restored.
        EXPECT_EQ(FilesBelow(dir.Path()), left);
    }
}

TEST(DiscRestorer, AFullDriveEndsTheRunNamingTheFileAndFolderAndLeavesNothingHalfWritten) {
    TempDir dir;
    Disc disc;
    disc.entries.insert(disc.entries.begin() + 1, disc.entries[0]);
    disc.entries[1].relative = "2024/Beach/IMG_1 big.jpg";
    const std::string big = RandomBytes(200'000, 9);
    disc.source.Add("Photos/big.jpg", big);
    // The second entry becomes a 200,000-byte file with time 0, placed between the first
    // photograph and the rest.
    disc.entries[1] = {"Photos/big.jpg", "2024/Beach/IMG_1 big.jpg", big.size(), 0, Digest(big)};
    DiscOutcome outcome;
    {
        // The limit lasts only for this scope. The 10,000-byte photograph fits under 100,000 bytes
        // and the 200,000-byte one does not. The second run below has room again.
        const FileSizeLimit limit(100'000);
        outcome = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});
    }
    EXPECT_EQ(outcome.end, DiscOutcome::End::WriteFailed);
    EXPECT_NE(outcome.message.find("IMG_1 big.jpg could not be restored into " + dir.Path() + "/2024/Beach: the drive is full"),
              std::string::npos)
        << outcome.message;
    EXPECT_EQ(outcome.restored.size(), 1u);
    // The run ends at the failure, so the photographs after the big one are not tried, and no part
    // of the big file remains.
    EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"2024/Beach/IMG_1.jpg"}));

    // With room again, the restore goes on where it stopped.
    const DiscOutcome again = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});
    EXPECT_EQ(again.end, DiscOutcome::End::Finished);
    // The second run finds the first photograph on hand and restores the other three: the big
    // file, IMG_2 and IMG:3.
    EXPECT_EQ(again.alreadyThere.size(), 1u);
    EXPECT_EQ(again.restored.size(), 3u);
}

TEST(DiscRestorer, AFolderThatCannotBeWrittenEndsTheRunNamingIt) {
    TempDir dir;
    const std::string target = dir.Mkdir("Photos");
    ::chmod(target.c_str(), 0555);
    ::chmod(dir.Path().c_str(), 0777);
    // The folder is set read-only (0555), and the run goes through AsUnprivilegedUser so that this
    // mode is what blocks the write.
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        Disc disc;
        const DiscOutcome outcome = DiscRestorer(disc.source, target, 2).Run(disc.entries, {});
        return outcome.end == DiscOutcome::End::WriteFailed && outcome.restored.empty() &&
               outcome.message.find(target + "/2024/Beach: you may not write into that folder") != std::string::npos &&
               FilesBelow(target).empty();
    }));
}

TEST(DiscRestorer, ADiscPulledOutMidCopyLeavesNoPartAndTheNextRunGoesOnWhereItStopped) {
    TempDir dir;
    Disc disc;
    // With 1,000-byte blocks, the source goes away after 12,500 bytes. That covers all 10,000
    // bytes of the first photograph and 2,500 of the second, which must be left with no part
    // behind.
    disc.source.SetBlock(1000);
    disc.source.GoAwayAfter(12'500); // all of the first photograph, half of the second
    const DiscOutcome outcome = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});
    EXPECT_EQ(outcome.end, DiscOutcome::End::DiscGone);
    EXPECT_EQ(outcome.message,
              "The disc 13122026_2_2OF3 went away while IMG_2.jpg was being restored into " + dir.Path() +
                  "/2024/Snow. Put it back in and start the restore again: it goes on where it stopped.");
    EXPECT_EQ(outcome.restored.size(), 1u);
    EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"2024/Beach/IMG_1.jpg"}));

    disc.source.PutBack();
    // The reads of the first run are set aside, so only the second run's reads are counted: one
    // each for IMG_2 and IMG:3.
    const std::size_t readsBefore = disc.source.Reads().size();
    const DiscOutcome again = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});
    EXPECT_EQ(again.end, DiscOutcome::End::Finished);
    EXPECT_EQ(again.alreadyThere.size(), 1u);
    EXPECT_EQ(again.restored.size(), 2u);
    EXPECT_EQ(disc.source.Reads().size() - readsBefore, 2u) << "the photograph restored before is not read again";
    EXPECT_EQ(TempDir::Read(dir / "2024/Snow/IMG_2.jpg"), disc.Bytes(1));
}

TEST(DiscRestorer, RemovesTheTemporaryFilesACrashLeft) {
    TempDir dir;
    Disc disc;
    // Leftovers are named as a dot, the photo's name and a part suffix. Both are removed and
    // counted, while keep.jpg, which lacks the suffix, is left alone.
    dir.Write("2024/Beach/.IMG_1.jpg.orvanel-part", "half of it");
    dir.Write("2024/Beach/.other.jpg.orvanel-part", "another half");
    dir.Write("2024/Beach/keep.jpg", "not ours");
    const DiscOutcome outcome = DiscRestorer(disc.source, dir.Path(), 2).Run(disc.entries, {});
    EXPECT_EQ(outcome.end, DiscOutcome::End::Finished);
    EXPECT_EQ(outcome.leftoversRemoved, 2);
    EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"2024/Beach/IMG_1.jpg", "2024/Beach/keep.jpg",
                                                                 "2024/Snow/IMG_2.jpg", "IMG:3.jpg"}));
}

TEST(DiscRestorer, AStopInsideALargeFileEndsAtOnceAndLeavesNothing) {
    TempDir dir;
    FakeRestoreSource source("13122026_2_2OF3");
    const std::string big = RandomBytes(1'000'000, 4);
    source.Add("Photos/big.jpg", big);
    source.SetBlock(1000);
    std::stop_source stop;
    // The stop is signalled after 100,000 of the 1,000,000 bytes, partway through the one file, in
    // 1,000-byte blocks.
    source.StopAfter(100'000, stop);
    TaskProgress bytes;
    const DiscOutcome outcome =
        DiscRestorer(source, dir.Path(), 2, nullptr, &bytes)
            .Run({{"Photos/big.jpg", "big.jpg", big.size(), 0, Digest(big)}}, stop.get_token());
    EXPECT_EQ(outcome.end, DiscOutcome::End::Stopped);
    EXPECT_TRUE(FilesBelow(dir.Path()).empty());
    // The 100,000 bytes already read are not counted, because the file was not restored.
    EXPECT_EQ(bytes.Done(), 0) << "the bytes of a file not restored do not count as done";
}

} // namespace
