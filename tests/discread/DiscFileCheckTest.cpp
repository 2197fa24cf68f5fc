// Reading whole discs file by file (DiscFileTable, DiscFileCheck) on real images: made by Orvanel's recording layer
// through its disc-image drive, made by xorriso without a checksum list, damaged byte by byte or block by block
// (UnreadableBlockSource), and as a mounted disc's folder. Verdicts are compared with osirrox and sha256sum.
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/DiscFileCheck.h"
#include "discread/DiscFileTable.h"
#include "discread/ImageFileBlockSource.h"
#include "support/DiscImageDrive.h"
#include "support/RandomBytes.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"
#include "support/UnreadableBlockSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
// ISO 9660 block size; block numbers from the file table and from UnreadableBlockSource are
// multiplied by it to get byte offsets.
constexpr std::uint64_t kBlock = 2048;

// Linear search of a report by disc path; it returns nullptr when the path is absent, so callers
// assert on that before dereferencing.
const FileResult* Find(const DiscFileReport& report, const std::string& path) {
    for (const FileResult& file : report.files)
        if (file.path == path)
            return &file;
    return nullptr;
}

// Flipping the lowest bit changes the byte whatever its value, and opening with in|out and no
// trunc leaves the rest of the file as it was.
void FlipByte(const std::string& path, std::uint64_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    file.read(&byte, 1);
    // The read moved the stream position, so the put position is set back to the same offset
    // before writing.
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(byte ^ 0x01));
    // ASSERT in a void helper ends only this helper: the test is marked failed, but the caller
    // goes on.
    ASSERT_TRUE(file.good()) << path;
}

// The good image is built once per suite and only read. Each test damages copies, extracts and
// remakes inside its own dir, so tests cannot disturb one another or the shared image.
class DiscFileCheckTest : public testing::Test {
protected:
    static constexpr const char* kBeach = "Photos/2024/Beach/IMG_1.jpg";
    static constexpr const char* kSnow = "Photos/2024/Snow/IMG_2.jpg";
    // The last byte is not valid UTF-8, so this file checks that names that do not decode are
    // still found and reported.
    static constexpr const char* kOdd = "Photos/caf\xe9.jpg";

    // An image of three photographs (one over several reads, one with a name that is no UTF-8) and the disc's
    // catalogue folder, written by the recording layer; its path.
    static void SetUpTestSuite() {
        // The suite's temporary folder holds the source tree and the image for every test; it is
        // released only in TearDownTestSuite.
        temp = std::make_unique<TempDir>();
        // The first file spans many blocks and ends part-way through one. The catalogue file also
        // counts among photos, which is why the reports expect four files.
        photos = {{kBeach, RandomBytes(3 * 1024 * 1024 + 77, 1)},
                  {kSnow, RandomBytes(40000, 2)},
                  {kOdd, RandomBytes(5000, 3)},
                  {"Orvanel Catalogue/catalogue.txt", "# catalogue\n"}};
        // An empty path means writing failed; the ASSERT stops the suite setup.
        image = WriteGoodImage(*temp, photos);
        ASSERT_FALSE(image.empty());
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override { ASSERT_TRUE(session.Start()); }

    // A copy of the good image to damage.
    std::string Copy(const std::string& name) {
        // Every test damages a copy in its own folder, so the shared good image stays intact for
        // the other tests.
        const std::string copy = dir / name;
        fs::copy_file(image, copy);
        return copy;
    }

    // The byte where a file's data starts in the good image.
    std::uint64_t DataStart(const std::string& path) {
        // Offsets come from the good image, and they stay valid for a copy because copying changes
        // no byte.
        ImageFileBlockSource source(image);
        DiscFileTable table(source);
        std::string error;
        EXPECT_TRUE(table.Open(error)) << error;
        const DiscFile* file = table.Find(path);
        // Only a direct file has one contiguous start; on failure 0 is returned, which would point
        // at the image's first byte.
        EXPECT_TRUE(file && file->direct) << path;
        return file ? file->start : 0;
    }

    // The files extracted from an image with osirrox into a new folder.
    std::string Extract(const std::string& from, const std::string& name) {
        std::string output;
        const std::string folder = dir / name;
        // chmod -R u+w makes the extracted tree writable, so the tests can delete or alter files
        // in it.
        EXPECT_EQ(StandardDiscTools::Run("(osirrox -indev " + StandardDiscTools::Quoted(from) + " -extract / " +
                                             StandardDiscTools::Quoted(folder) + " && chmod -R u+w " +
                                             StandardDiscTools::Quoted(folder) + ")",
                                         output),
                  0)
            << output;
        return folder;
    }

    // An image xorriso makes of `folder`, with `options`.
    std::string Xorriso(const std::string& folder, const std::string& name, const std::string& options) {
        // Options such as "-md5 on" ask xorriso to record MD5 checksums; with empty options the
        // image carries none.
        const std::string made = dir / name;
        std::string output;
        EXPECT_EQ(StandardDiscTools::Run("xorriso " + options + " -outdev " + StandardDiscTools::Quoted(made) +
                                             " -map " + StandardDiscTools::Quoted(folder) + " /",
                                         output),
                  0)
            << output;
        return made;
    }

    // A default RetryPolicy is used unless a test passes one, as the unreadable-block test does.
    static DiscFileReport Read(DiscBlockSource& source, RetryPolicy policy = {}) {
        return DiscFileCheck(policy).ReadDisc(source);
    }
    static DiscFileReport Read(const std::string& imagePath) {
        ImageFileBlockSource source(imagePath);
        return Read(source);
    }

    static inline std::unique_ptr<TempDir> temp;
    static inline std::map<std::string, std::string> photos;
    static inline std::string image;
    LibrarySession session;
    TempDir dir;
};

TEST_F(DiscFileCheckTest, TheFileTableHoldsEveryFileWithItsSizeExtentAndTime) {
    ImageFileBlockSource source(image);
    DiscFileTable table(source);
    std::string error;
    ASSERT_TRUE(table.Open(error)) << error;
    // The table lists SHA256SUMS as well, so it holds one entry more than photos.
    EXPECT_EQ(table.Files().size(), photos.size() + 1) << "the files and SHA256SUMS";
    for (const auto& [path, contents] : photos) {
        SCOPED_TRACE(path);
        const DiscFile* file = table.Find(path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size, contents.size());
        ASSERT_EQ(file->extents.size(), 1u);
        EXPECT_TRUE(file->direct);
        // File data starts on a block boundary, which DataStart and the block arithmetic below
        // rely on.
        EXPECT_EQ(file->start % kBlock, 0u);
        EXPECT_EQ(file->extents[0].size, contents.size());
        struct stat info {};
        // The recorded modification time must equal the time of the file in the source tree the
        // image was made from.
        ASSERT_EQ(::stat((*temp / ("tree/" + path)).c_str(), &info), 0);
        EXPECT_EQ(file->modified, info.st_mtime);
        std::ifstream in(image, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(file->start));
        // Only the first 4096 bytes at most are compared, enough to show the extent points at the
        // file's data.
        std::string head(std::min<std::size_t>(contents.size(), 4096), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_TRUE(head == contents.substr(0, head.size())) << "the extent is where the data lies";
    }
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    char md5[16];
    EXPECT_TRUE(table.SessionMd5(start, end, md5));
    // The session's end block must lie past the last byte of the largest file and within the image
    // file.
    EXPECT_GT(std::uint64_t{end} * kBlock, table.Find(kBeach)->start + photos.at(kBeach).size());
    EXPECT_LE(std::uint64_t{end} * kBlock, fs::file_size(image));
}

TEST_F(DiscFileCheckTest, AGoodImageIsGoodFileByFileAsSha256sumSays) {
    const DiscFileReport report = Read(image);
    ASSERT_TRUE(report.read) << report.error;
    EXPECT_TRUE(report.AllGood());
    EXPECT_TRUE(report.checksumList);
    EXPECT_EQ(report.files.size(), photos.size());
    EXPECT_EQ(report.Count(FileState::Good), photos.size());
    EXPECT_EQ(report.session, DiscFileReport::Session::Matches);
    EXPECT_EQ(report.bytesUnreadable, 0u);
    EXPECT_GE(report.bytesRead, 3u * 1024 * 1024);
    EXPECT_EQ(report.retries, 0u);
    // A good report prints only the summary line.
    EXPECT_EQ(report.Lines(),
              std::vector<std::string>{"4 files: 4 good, 0 damaged, 0 missing, 0 not checked; 0 bytes could not be read."});
    // An empty verdict means sha256sum found every file to match.
    EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, dir / "extracted"), "");
}

TEST_F(DiscFileCheckTest, AFlippedByteDamagesThatPhotographAndTheSession) {
    const std::string damaged = Copy("flipped.iso");
    // 1234 bytes into a 40000-byte file, so only that file's contents change.
    FlipByte(damaged, DataStart(kSnow) + 1234);
    const DiscFileReport report = Read(damaged);
    ASSERT_TRUE(report.read) << report.error;
    EXPECT_FALSE(report.AllGood());
    ASSERT_NE(Find(report, kSnow), nullptr);
    EXPECT_EQ(Find(report, kSnow)->state, FileState::Differs);
    EXPECT_EQ(report.Count(FileState::Good), photos.size() - 1);
    EXPECT_EQ(report.session, DiscFileReport::Session::Differs);
    const auto lines = report.Lines();
    // One line for the file, one for the session checksum (see the command test below), and the
    // summary.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(kSnow) + ": damaged: its contents differ from the checksum list");
    EXPECT_EQ(lines[2], "4 files: 3 good, 1 damaged, 0 missing, 0 not checked; 0 bytes could not be read.");
    const std::string verdict = StandardDiscTools::Sha256sumVerdict(damaged, dir / "extracted");
    EXPECT_NE(verdict.find(std::string(kSnow) + ": FAILED"), std::string::npos) << verdict;
}

// Blocks of the large photograph that cannot be read: always, or only the first times; with retries allowed, or
// with no time for them.
TEST_F(DiscFileCheckTest, UnreadableBlocksAreTriedAgainThenSkippedAndNamed) {
    // failures is how many times each block is refused before it reads; retries is the total the
    // report should show.
    struct Case {
        const char* name;
        unsigned failures; // per block; UINT_MAX: always
        RetryPolicy policy;
        bool good;
        unsigned retries;
    };
    const Case cases[] = {
        {"always unreadable", UINT_MAX, {3, std::chrono::seconds(60)}, false, 3},
        {"each block read on the third try", 2, {3, std::chrono::seconds(60)}, true, 6},
        {"read on the fifth try, after the cap", 4, {3, std::chrono::seconds(60)}, false, 3},
        {"no time left for retries", 1, {3, std::chrono::milliseconds(0)}, false, 0},
    };
    const std::uint64_t start = DataStart(kBeach);
    // Three blocks starting 100 blocks into the first file's data, well inside its 3 MiB.
    const auto first = static_cast<std::uint32_t>(start / kBlock + 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFileBlockSource file(image);
        UnreadableBlockSource source(file);
        source.Fail(first, first + 3, c.failures);
        const DiscFileReport report = Read(source, c.policy);
        ASSERT_TRUE(report.read) << report.error;
        EXPECT_EQ(report.retries, c.retries);
        // The first block may be refused once plus once per allowed retry.
        EXPECT_LE(source.Refusals(first), c.retries + 1) << "a region is tried again at most as often as allowed";
        if (!c.good) {
            EXPECT_EQ(source.Refusals(first + 1), 1u) << "a block next to one given up is given up at once";
        }
        const FileResult* beach = Find(report, kBeach);
        ASSERT_NE(beach, nullptr);
        EXPECT_EQ(report.Count(FileState::Good), photos.size() - (c.good ? 0 : 1));
        if (c.good) {
            EXPECT_EQ(beach->state, FileState::Good);
            EXPECT_EQ(report.bytesUnreadable, 0u);
            EXPECT_TRUE(report.AllGood());
            continue;
        }
        EXPECT_EQ(beach->state, FileState::Unreadable);
        // start is block-aligned, so from = 100 × 2048 = 204800, and the range is bytes 204800 to
        // 210943, which is 6144 bytes.
        const std::uint64_t from = first * kBlock - start;
        ASSERT_EQ(beach->unreadable.size(), 1u);
        EXPECT_EQ(beach->unreadable[0], (BlockRange{from, from + 3 * kBlock}));
        EXPECT_EQ(report.bytesUnreadable, 3 * kBlock);
        // Bytes that could not be read cannot match the session MD5.
        EXPECT_EQ(report.session, DiscFileReport::Session::Differs);
        const auto lines = report.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], std::string(kBeach) + ": damaged: bytes " + std::to_string(from) + " to " +
                                std::to_string(from + 3 * kBlock - 1) + " of " + std::to_string(beach->size) +
                                " could not be read (6144 bytes)");
        EXPECT_EQ(lines.back(), "4 files: 3 good, 1 damaged, 0 missing, 0 not checked; 6144 bytes could not be read.");
    }
}

// A photograph the checksum list names that the disc lacks, on an image xorriso made of the disc's files, and in
// the disc's files as a folder.
TEST_F(DiscFileCheckTest, APhotographTheListNamesButTheDiscLacksIsMissing) {
    const std::string folder = Extract(image, "files");
    // Removing the file from the extracted tree leaves SHA256SUMS still naming it.
    fs::remove(folder + "/" + kSnow);
    const std::string remade = Xorriso(folder, "remade.iso", "-md5 on");
    const DiscFileReport fromImage = Read(remade);
    const DiscFileReport fromFolder = DiscFileCheck({}).ReadFolder(folder);
    for (const DiscFileReport* report : {&fromImage, &fromFolder}) {
        SCOPED_TRACE(report->source);
        ASSERT_TRUE(report->read) << report->error;
        ASSERT_NE(Find(*report, kSnow), nullptr);
        EXPECT_EQ(Find(*report, kSnow)->state, FileState::Missing);
        EXPECT_EQ(report->Count(FileState::Good), photos.size() - 1);
        EXPECT_FALSE(report->AllGood());
        const auto lines = report->Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string(kSnow) + ": missing: the checksum list names it, but it is not on the disc");
        EXPECT_EQ(lines[1], "4 files: 3 good, 0 damaged, 1 missing, 0 not checked; 0 bytes could not be read.");
    }
    // The remade image has its own recorded MD5 over what it now holds, so it matches; a folder
    // has none to compare.
    EXPECT_EQ(fromImage.session, DiscFileReport::Session::Matches);
    EXPECT_EQ(fromFolder.session, DiscFileReport::Session::NotRecorded);
    const std::string verdict = StandardDiscTools::Sha256sumVerdict(remade, dir / "extracted");
    // sha256sum reports the absent file as one it cannot open.
    EXPECT_NE(verdict.find("No such file"), std::string::npos) << verdict;
}

TEST_F(DiscFileCheckTest, ADiscWithoutAChecksumListHasEveryFileNotChecked) {
    const std::string folder = Extract(image, "files");
    // Without SHA256SUMS, no file can be checked, both in the remade image and in the folder.
    fs::remove(folder + "/SHA256SUMS");
    const DiscFileReport fromImage = Read(Xorriso(folder, "other.iso", ""));
    const DiscFileReport fromFolder = DiscFileCheck({}).ReadFolder(folder);
    for (const DiscFileReport* report : {&fromImage, &fromFolder}) {
        SCOPED_TRACE(report->source);
        ASSERT_TRUE(report->read) << report->error;
        EXPECT_FALSE(report->checksumList);
        EXPECT_FALSE(report->AllGood());
        EXPECT_EQ(report->files.size(), photos.size());
        EXPECT_EQ(report->Count(FileState::NotChecked), photos.size());
        ASSERT_NE(Find(*report, kOdd), nullptr);
        EXPECT_EQ(DiscFileReport::Problem(*Find(*report, kOdd)), "not checked: this disc has no checksum list");
        const auto lines = report->Lines();
        ASSERT_EQ(lines.size(), photos.size() + 2);
        // Lines are one per file, then this explanation, then the summary.
        EXPECT_EQ(lines[photos.size()], "The files could not be checked: this disc has no checksum list (SHA256SUMS).");
        EXPECT_EQ(lines.back(), "4 files: 0 good, 0 damaged, 0 missing, 4 not checked; 0 bytes could not be read.");
    }
}

TEST_F(DiscFileCheckTest, AMountedDiscFolderIsReadFileByFile) {
    const std::string folder = Extract(image, "mounted");
    const DiscFileReport good = DiscFileCheck({}).ReadFolder(folder);
    ASSERT_TRUE(good.read) << good.error;
    EXPECT_TRUE(good.AllGood());
    EXPECT_EQ(good.Count(FileState::Good), photos.size());
    EXPECT_EQ(good.session, DiscFileReport::Session::NotRecorded);

    // Byte 10 of a 5000-byte file, changed in the folder itself.
    FlipByte(folder + "/" + kOdd, 10);
    // A file the checksum list does not name is reported as NotListed rather than being skipped.
    std::ofstream(folder + "/stray.txt") << "not on the list";
    const DiscFileReport damaged = DiscFileCheck({}).ReadFolder(folder);
    ASSERT_TRUE(damaged.read);
    ASSERT_NE(Find(damaged, kOdd), nullptr);
    EXPECT_EQ(Find(damaged, kOdd)->state, FileState::Differs);
    ASSERT_NE(Find(damaged, "stray.txt"), nullptr);
    EXPECT_EQ(Find(damaged, "stray.txt")->state, FileState::NotListed);
    EXPECT_EQ(DiscFileReport::Problem(*Find(damaged, "stray.txt")), "not checked: it is not in the checksum list");

    // An absent folder gives read false and a single line carrying the system's error text.
    const DiscFileReport none = DiscFileCheck({}).ReadFolder(dir / "no such folder");
    EXPECT_FALSE(none.read);
    EXPECT_EQ(none.Lines(), std::vector<std::string>{"The folder " + dir / "no such folder" +
                                                     " could not be opened: No such file or directory."});
}

// The command a person runs: orvanel --check on a good image, a damaged copy (with a report file) and a folder.
TEST_F(DiscFileCheckTest, TheCheckCommandPrintsWhatIsWrongAndExitsWithOneUnlessAllIsGood) {
    const std::string damaged = Copy("damaged.iso");
    FlipByte(damaged, DataStart(kSnow) + 99);
    const std::string folder = Extract(image, "folder");
    fs::remove(folder + "/" + kOdd);
    const std::string report = dir / "report.txt";
    // The program's path is given to the test at build time.
    const std::string program = StandardDiscTools::Quoted(ORVANEL_EXECUTABLE);
    std::string output;
    // Standard error is no terminal here: no progress.
    EXPECT_EQ(StandardDiscTools::Run(program + " --check " + StandardDiscTools::Quoted(image), output), 0);
    EXPECT_EQ(output, "4 files: 4 good, 0 damaged, 0 missing, 0 not checked; 0 bytes could not be read.\n");

    EXPECT_EQ(StandardDiscTools::Run(program + " --check " + StandardDiscTools::Quoted(damaged) + " --report " +
                                         StandardDiscTools::Quoted(report),
                                     output),
              1);
    const std::string expected = std::string(kSnow) +
                                 ": damaged: its contents differ from the checksum list\n"
                                 "The disc's session checksum (MD5) does not match: a part of the disc is damaged.\n"
                                 "4 files: 3 good, 1 damaged, 0 missing, 0 not checked; 0 bytes could not be read.\n";
    EXPECT_EQ(output, expected);
    // The report file holds exactly what was printed.
    EXPECT_EQ(TempDir::Read(report), expected);

    // A missing file also gives exit 1.
    EXPECT_EQ(StandardDiscTools::Run(program + " --check " + StandardDiscTools::Quoted(folder), output), 1);
    EXPECT_EQ(output, std::string(kOdd) + ": missing: the checksum list names it, but it is not on the disc\n"
                                          "4 files: 3 good, 0 damaged, 1 missing, 0 not checked; 0 bytes could not "
                                          "be read.\n");

    EXPECT_EQ(StandardDiscTools::Run(program + " --check " + StandardDiscTools::Quoted(dir / "none.iso"), output), 1);
    // A path that is none of an image, a folder or a drive gives exit 1 and says so.
    EXPECT_EQ(output, "There is no disc image, folder or drive " + dir / "none.iso" + ".\n");
    // --report with no --check gives exit 2, apart from the 1 for a disc with problems.
    EXPECT_EQ(StandardDiscTools::Run(program + " --report x.txt", output), 2);
}

} // namespace
