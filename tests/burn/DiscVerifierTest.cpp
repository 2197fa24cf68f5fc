// Reading a written disc back: images made by xorriso from folders of files and a checksum list, checked through
// the image file and through a libburn "stdio:" drive, whole and with bytes changed after writing.
#include "burn/libburn/check/DiscVerifier.h"
#include "discread/DiscManifest.h"
#include "base/Sha256.h"
#include "burn/libburn/check/DriveBlockSource.h"
#include "discread/ImageFileBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "support/FixedClock.h"
#include "support/RandomBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

// Sector size of the images: DataAddress turns xorriso's block numbers into byte offsets with it,
// and the truncation tests cut whole blocks past a file's start.
constexpr std::uint64_t kBlock = 2048;

// Hex SHA-256 of a file's contents, in the form MakeTree writes into the checksum list. An empty
// string still has a digest, so empty.txt gets its own list line.
std::string DigestOf(const std::string& contents) {
    Sha256 digest;
    digest.Update(contents.data(), contents.size());
    return digest.HexDigest();
}

// Case-sensitive suffix test. A suffix longer than the text returns false before compare could be
// called with an out-of-range position.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Photograph predicate for VerifyRequest. In Photos() it matches the four ".jpg" entries, which is
// where the expected photograph count of 4 comes from.
bool IsJpeg(const std::string& path) {
    return EndsWith(path, ".jpg");
}

// Runs a shell command line; true when it exits with 0.
bool RunQuietly(const std::string& command) {
    // Output and errors are thrown away, so a failing tool shows only as a false result. Arguments
    // must already be wrapped by Quoted.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Wraps text in single quotes for the shell and turns each single quote into '\'' (close, escaped
// quote, reopen). For example, it's becomes 'it'\''s'. Names with backslashes or bytes that are
// not UTF-8 reach xorriso unchanged.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Inverts the lowest bit of one byte in place, so the file keeps its size and only that byte
// differs. An offset past the end makes the read fail and leave the stream bad, and the ASSERT
// then records a fatal failure for the calling test.
void FlipByte(const std::string& path, std::uint64_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    file.read(&byte, 1);
    byte = static_cast<char>(byte ^ 0x01);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(&byte, 1);
    ASSERT_TRUE(file.good()) << path;
}

// Byte address of a file's data in an image, as xorriso reports it.
std::uint64_t DataAddress(const std::string& image, const std::string& discPath) {
    // report_lba prints each data extent of the found file. Errors are discarded, so a path
    // xorriso cannot find just gives no matching line.
    const std::string command =
        "xorriso -indev " + Quoted(image) + " -find " + Quoted(discPath) + " -exec report_lba -- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    char line[4096];
    std::uint64_t block = 0;
    // Every output line is scanned, and the start block of the last line that parses is kept. The
    // first number, the extent's index, is ignored. If popen fails or nothing matches, the result
    // is 0, which is the image's first byte.
    while (std::fgets(line, sizeof line, pipe)) {
        unsigned extent = 0;
        unsigned long long start = 0;
        if (std::sscanf(line, "File data lba: %u , %llu ,", &extent, &start) == 2)
            block = start;
    }
    pclose(pipe);
    // A file whose data starts at block 300 gives 300 × 2048 = 614400.
    return block * kBlock;
}

// Byte address of the root folder's own record ("."), from the volume descriptor in block 16.
std::uint64_t RootRecordAddress(const std::string& image) {
    std::ifstream file(image, std::ios::binary);
    // ISO 9660 keeps the primary volume descriptor in block 16. Its root directory record starts
    // at byte 156, and the record's extent location starts at that record's byte 2, least
    // significant byte first.
    file.seekg(16 * kBlock + 156 + 2);
    unsigned char lba[4] = {};
    file.read(reinterpret_cast<char*>(lba), 4);
    // The top byte is widened to 64 bits before the shift by 24, so a high bit cannot overflow a
    // signed int. The block number is then scaled to bytes.
    return (lba[0] | lba[1] << 8 | lba[2] << 16 | static_cast<std::uint64_t>(lba[3]) << 24) * kBlock;
}

// Outcome of one check: the code Run returned and the DiscCheck it filled. The code starts at -1
// so an unset result can never equal kOk.
struct Result {
    int code = -1;
    DiscCheck check;
};

// Mismatch paths in the order the verifier reported them, so comparisons check that order as well
// as the set.
std::vector<std::string> Paths(const DiscCheck& check) {
    std::vector<std::string> paths;
    for (const auto& mismatch : check.mismatches)
        paths.push_back(mismatch.path);
    return paths;
}

class DiscVerifierTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp skips the test body, so no test runs against a session that failed to
    // start.
    void SetUp() override { ASSERT_TRUE(session.Start()); }

    // The folder that becomes the disc: these files, and a checksum list of `listed` (path → contents), all of
    // them when not given.
    void MakeTree(const std::map<std::string, std::string>& files,
                  const std::map<std::string, std::string>* listed = nullptr) {
        // Every file is written under tree/, whether or not it is listed. The list can also name
        // entries that are never written.
        for (const auto& [path, contents] : files)
            dir.Write("tree/" + path, contents);
        std::vector<std::string> paths;
        const auto& list = listed ? *listed : files;
        for (const auto& entry : list)
            paths.push_back(entry.first);
        // Sorting with DiscManifest's own rule keeps the list in the order the verifier reads it.
        // The digests come from `list`, so a listed path that is absent from `files` still gets a
        // line.
        DiscManifest::Sort(paths);
        std::string text;
        for (const std::string& path : paths)
            text += DiscManifest::Line(DigestOf(list.at(path)), path);
        // The list is a file of the tree itself, so it lands on the disc root. It is not among the
        // listed paths and is not counted in check.files.
        dir.Write("tree/SHA256SUMS", text);
    }

    // An image of the tree: xorriso's own format with an MD5 of the session, or mkisofs's without. xorriso puts
    // the files of the root last; `listFirst` puts the checksum list before every other file.
    std::string WriteImage(bool sessionMd5, const std::string& name = "disc.iso", bool listFirst = false) {
        const std::string image = dir / name;
        const std::string tree = dir / "tree";
        // A higher sort weight makes xorriso place the list's data before the other files. The
        // truncation tests rely on this, because a cut that removed the list would make the whole
        // disc unreadable.
        const std::string first = listFirst ? " -find /SHA256SUMS -exec sort_weight 1000 --" : "";
        // Only the native xorriso path records a session MD5. The mkisofs emulation writes Rock
        // Ridge and Joliet names without one, which is the case where sessionChecked is expected
        // to be false.
        const bool written =
            sessionMd5 ? RunQuietly("xorriso -md5 on -outdev " + Quoted(image) + " -map " + Quoted(tree) + " /" + first)
                       : RunQuietly("xorriso -as mkisofs -R -J -o " + Quoted(image) + " " + Quoted(tree));
        // EXPECT rather than ASSERT so the path is still returned. A failed write then also shows
        // as a failed verification.
        EXPECT_TRUE(written) << image;
        return image;
    }

    // The block source and verifier exist only for this call. Run fills the DiscCheck and returns
    // the result code, and both are kept together.
    Result Verify(const std::string& image, const VerifyRequest& request = {}) {
        ImageFileBlockSource source(image);
        DiscVerifier verifier(source, request);
        Result result;
        result.code = verifier.Run(result.check);
        return result;
    }

    // The tree of most tests: photographs and another file, one spread over several reads, an empty one, and
    // names that are no UTF-8 or need escaping in the list.
    std::map<std::string, std::string> Photos() const {
        // The sizes cover separate cases. The 5 MiB file needs more than one read, 2048 bytes is
        // exactly one block, and the empty file has no data blocks. The distinct seeds give each
        // file different contents.
        return {
            {"2005/June/a.jpg", RandomBytes(300000, 1)},
            {"2005/June/big.jpg", RandomBytes(5 * 1024 * 1024 + 123, 2)},
            {"2005/caf\xe9.jpg", RandomBytes(7000, 3)},
            {"back\\slash.jpg", RandomBytes(2048, 4)},
            {"index.html", "<html></html>"},
            {"empty.txt", ""},
        };
    }

    LibrarySession session;
    TempDir dir;
};

TEST_F(DiscVerifierTest, AGoodImagePasses) {
    MakeTree(Photos());
    // Both formats are built from the same tree under different names, so the two images can exist
    // at once.
    for (const bool sessionMd5 : {true, false}) {
        SCOPED_TRACE(sessionMd5 ? "with a session MD5" : "without a session MD5");
        const std::string image = WriteImage(sessionMd5, sessionMd5 ? "md5.iso" : "plain.iso");

        VerifyRequest request;
        request.isPhotograph = IsJpeg;
        const Result result = Verify(image, request);
        EXPECT_EQ(result.code, RecordingLibrary::kOk) << result.check.error;
        EXPECT_TRUE(result.check.Passed());
        EXPECT_EQ(Paths(result.check), std::vector<std::string>{});
        EXPECT_EQ(result.check.files, 6);
        EXPECT_EQ(result.check.photographs, 4);
        // sessionMatches is expected to be true even when nothing was checked, so a disc without
        // an MD5 can still pass.
        EXPECT_EQ(result.check.sessionChecked, sessionMd5);
        EXPECT_TRUE(result.check.sessionMatches);

        // Without a predicate every file counts as a photograph.
        EXPECT_EQ(Verify(image).check.photographs, 6);
    }
}

TEST_F(DiscVerifierTest, AChangedByteInAFileNamesTheFileAndBreaksTheSession) {
    struct Case {
        const char* path;
        std::uint64_t offset; // into the file's data
    };
    // Offsets are relative to the file's first data byte. index.html holds 13 bytes, so 12 is its
    // last byte.
    const Case cases[] = {
        {"2005/June/a.jpg", 0},
        {"2005/June/big.jpg", 3 * 1024 * 1024 + 17}, // in the second read of the file
        {"index.html", 12},                          // the last byte of a short file
    };
    MakeTree(Photos());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh image is written for every case, because the previous one was damaged and is
        // removed at the end of the loop.
        const std::string image = WriteImage(true, "changed.iso");
        FlipByte(image, DataAddress(image, std::string("/") + c.path) + c.offset);

        VerifyRequest request;
        request.isPhotograph = IsJpeg;
        const Result result = Verify(image, request);
        ASSERT_EQ(result.code, RecordingLibrary::kOk) << result.check.error;
        EXPECT_FALSE(result.check.Passed());
        ASSERT_EQ(Paths(result.check), std::vector<std::string>{c.path});
        // The reason text is compared exactly, so rewording it in the verifier breaks this test.
        EXPECT_EQ(result.check.mismatches[0].reason, "its contents differ from the checksum list");
        EXPECT_EQ(result.check.mismatches[0].photograph, IsJpeg(c.path));
        EXPECT_TRUE(result.check.sessionChecked);
        // A changed data byte also breaks the session MD5, so such a disc fails in two ways at
        // once.
        EXPECT_FALSE(result.check.sessionMatches);
        std::filesystem::remove(image);
    }
}

TEST_F(DiscVerifierTest, AChangedByteOutsideTheFilesBreaksOnlyTheSession) {
    MakeTree(Photos());
    const std::string image = WriteImage(true);
    // The recording date of the root folder's own record: nothing a file is read from.
    FlipByte(image, RootRecordAddress(image) + 18);

    // No path is named because every file still matches its checksum. Passed() is still false
    // because the session MD5 no longer matches.
    const Result result = Verify(image);
    ASSERT_EQ(result.code, RecordingLibrary::kOk) << result.check.error;
    EXPECT_EQ(Paths(result.check), std::vector<std::string>{});
    EXPECT_TRUE(result.check.sessionChecked);
    EXPECT_FALSE(result.check.sessionMatches);
    EXPECT_FALSE(result.check.Passed());
}

TEST_F(DiscVerifierTest, AnImageCutShortNamesTheFilesItLost) {
    const auto photos = Photos();
    MakeTree(photos);
    // listFirst keeps the checksum list ahead of the cut; otherwise the verifier would have no
    // list to check against.
    const std::string image = WriteImage(true, "cut.iso", true);
    // Two blocks into the large photo: the read that fails holds the photos before it too, which must still pass.
    const std::uint64_t cut = DataAddress(image, "/2005/June/big.jpg") + 2 * kBlock;
    std::filesystem::resize_file(image, cut);
    std::vector<std::string> lost;
    // A non-empty file is expected lost when its last byte would lie at or past the cut. For
    // example, big.jpg starting at A runs past A + 4096. Empty files hold no data and can never be
    // lost.
    for (const auto& [path, contents] : photos)
        if (!contents.empty() && DataAddress(image, "/" + path) + contents.size() > cut)
            lost.push_back(path);
    // Sorted with the list's rule, because the verifier reports in the list's order.
    DiscManifest::Sort(lost);
    ASSERT_NE(std::find(lost.begin(), lost.end(), "2005/June/big.jpg"), lost.end());

    const Result result = Verify(image);
    ASSERT_EQ(result.code, RecordingLibrary::kOk) << result.check.error;
    EXPECT_EQ(Paths(result.check), lost);
    for (const auto& mismatch : result.check.mismatches)
        EXPECT_EQ(mismatch.reason.rfind("it could not be read: ", 0), 0u) << mismatch.path << ": " << mismatch.reason;
    // The recorded checksums lay at the end, with the rest of the session.
    EXPECT_TRUE(result.check.sessionChecked);
    EXPECT_FALSE(result.check.sessionMatches);
    EXPECT_FALSE(result.check.Passed());
}

TEST_F(DiscVerifierTest, TheListAndTheDiscMustNameTheSameFiles) {
    // The disc always holds these two files; each case changes only what the list says.
    const std::map<std::string, std::string> disc = {{"a.jpg", "a"}, {"b.jpg", "b"}};
    struct Case {
        const char* name;
        std::map<std::string, std::string> listed;
        std::vector<std::string> paths;
        std::vector<std::string> reasons;
        std::int64_t files;
    };
    const Case cases[] = {
        {"a file the list leaves out", {{"a.jpg", "a"}}, {"b.jpg"}, {"it is not in the checksum list"}, 1},
        {"a list line for a file not on the disc",
         {{"a.jpg", "a"}, {"b.jpg", "b"}, {"gone/c.jpg", "c"}},
         {"gone/c.jpg"},
         {"it is missing from the disc"},
         3},
        {"a folder named as a file",
         {{"a.jpg", "a"}, {"b.jpg", "b"}, {"sub", "x"}},
         {"sub"},
         {"it is missing from the disc"},
         3},
        // The list's own files come first, in its order, then the disc's files it leaves out.
        {"both at once",
         {{"a.jpg", "a"}, {"gone/c.jpg", "c"}},
         {"gone/c.jpg", "b.jpg"},
         {"it is missing from the disc", "it is not in the checksum list"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt from scratch, so files and list lines from the previous case cannot
        // leak in.
        std::filesystem::remove_all(dir / "tree");
        MakeTree(disc, &c.listed);
        // An empty folder named sub is on the disc, so a list line naming "sub" has no regular
        // file to match.
        dir.Mkdir("tree/sub");
        // An image without a session MD5 keeps the session result out of these cases, leaving only
        // the list and disc comparison.
        const std::string image = WriteImage(false, "list.iso");
        const Result result = Verify(image);
        ASSERT_EQ(result.code, RecordingLibrary::kOk) << result.check.error;
        // files counts list lines when the list names more than the disc. In "a file the list
        // leaves out" it counts 1, the listed line only.
        EXPECT_EQ(result.check.files, c.files);
        EXPECT_EQ(Paths(result.check), c.paths);
        std::vector<std::string> reasons;
        for (const auto& mismatch : result.check.mismatches)
            reasons.push_back(mismatch.reason);
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_FALSE(result.check.Passed());
        std::filesystem::remove(image);
    }
}

TEST_F(DiscVerifierTest, ADiscWithoutAUsableListIsUnreadable) {
    struct Case {
        const char* name;
        std::function<std::string()> image;
        const char* says;
    };
    const Case cases[] = {
        {"no checksum list",
         [this] {
             dir.Write("tree/a.jpg", "a");
             return WriteImage(true);
         },
         "holds no checksum list (SHA256SUMS)"},
        {"a damaged checksum list",
         [this] {
             dir.Write("tree/a.jpg", "a");
             dir.Write("tree/SHA256SUMS", "not a checksum\n");
             return WriteImage(true);
         },
         "line 1 of SHA256SUMS"},
        {"no file system", [this] { return dir.Write("noise.iso", RandomBytes(200 * kBlock, 5)); },
         "holds no readable disc file system"},
        {"no image at all", [this] { return dir / "nothing.iso"; }, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "tree");
        const std::string image = c.image();
        const Result result = Verify(image);
        EXPECT_EQ(result.code, RecordingLibrary::kDiscUnreadable);
        EXPECT_NE(result.check.error.find(c.says), std::string::npos) << result.check.error;
        // Every error must name the image path, whatever the cause.
        EXPECT_NE(result.check.error.find(image), std::string::npos) << result.check.error;
        EXPECT_FALSE(result.check.Passed());
        std::filesystem::remove(image);
    }
}

TEST_F(DiscVerifierTest, ProgressCountsPhotographsUpToTheirTotal) {
    MakeTree(Photos());
    const std::string image = WriteImage(true);
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    VerifyRequest request;
    request.isPhotograph = IsJpeg;
    request.progress = [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); };
    ASSERT_EQ(Verify(image, request).code, RecordingLibrary::kOk);
    ASSERT_FALSE(calls.empty());
    // Four JPEGs are on the disc, so the last call must report 4 done of 4. The loop checks that
    // the done count never goes down.
    EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{4}, std::int64_t{4}));
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);
}

TEST_F(DiscVerifierTest, TheStopTokenEndsTheCheck) {
    MakeTree(Photos());
    const std::string image = WriteImage(true);
    struct Case {
        const char* name;
        bool stopBefore;
    };
    // Stopping before Run starts and stopping from the first progress callback must give the same
    // code and text.
    for (const Case& c : {Case{"stopped before it starts", true}, Case{"stopped once it has begun", false}}) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        VerifyRequest request;
        request.stop = stop.get_token();
        if (c.stopBefore)
            stop.request_stop();
        else
            request.progress = [&](std::int64_t, std::int64_t) { stop.request_stop(); };
        const Result result = Verify(image, request);
        EXPECT_EQ(result.code, RecordingLibrary::kVerifyCancelled);
        EXPECT_EQ(result.check.error, "The check of the disc image " + image + " was stopped before it ended.");
        EXPECT_FALSE(result.check.Passed());
    }
}

TEST_F(DiscVerifierTest, ALibburnDriveReadsTheSameAsTheImageFile) {
    MakeTree(Photos());
    struct Case {
        const char* name;
        std::function<void(const std::string& image)> damage;
    };
    const Case cases[] = {
        {"a changed byte",
         [](const std::string& image) { FlipByte(image, DataAddress(image, "/2005/June/a.jpg") + 5); }},
        {"cut short",
         [](const std::string& image) {
             std::filesystem::resize_file(image, DataAddress(image, "/2005/June/big.jpg") + 2 * kBlock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list goes first so it survives the "cut short" damage.
        const std::string image = WriteImage(true, "drive.iso", true);
        c.damage(image);
        const Result fromFile = Verify(image);
        ASSERT_EQ(fromFile.code, RecordingLibrary::kOk) << fromFile.check.error;
        {
            LibburnDrive drive;
            std::string detail;
            // The "stdio:" prefix makes libburn treat the image file as a drive.
            ASSERT_EQ(drive.Open("stdio:" + image, false, detail), RecordingLibrary::kOk) << detail;
            DriveBlockSource source(drive.Handle(), "stdio:" + image);
            VerifyRequest request;
            DiscVerifier verifier(source, request);
            DiscCheck fromDrive;
            ASSERT_EQ(verifier.Run(fromDrive), RecordingLibrary::kOk) << fromDrive.error;
            EXPECT_FALSE(fromDrive.mismatches.empty());
            // The drive path must find the same files as the file path, not just report some
            // mismatch.
            EXPECT_EQ(Paths(fromDrive), Paths(fromFile.check));
            EXPECT_EQ(fromDrive.files, fromFile.check.files);
            EXPECT_TRUE(fromDrive.sessionChecked);
            EXPECT_FALSE(fromDrive.sessionMatches);
        }
        std::filesystem::remove(image);
    }
}

// The recording layer over the disc-image drive, before it can check and once it has written an image.
class LayerCheckTest : public DiscVerifierTest {
protected:
    void SetUp() override {
        DiscVerifierTest::SetUp();
        DiscImageSettings settings;
        settings.folder = dir.Mkdir("images");
        settings.mediumType = "DVD+R";
        settings.clock = &clock;
        // Images go to a folder in the temp dir, and the fixed clock keeps anything the layer
        // dates the same on every run.
        library = std::make_unique<LibburnRecordingLibrary>(settings);
    }

    // Writes the tree through the disc-image drive; the image's path.
    std::string Burn(const std::map<std::string, std::string>& files) {
        for (const auto& [path, contents] : files)
            dir.Write("photos/" + path, contents);
        // The done event may arrive on another thread, so its result is guarded by the mutex and
        // waited for through the condition variable.
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::string> done;
        library->SetBurnDoneEventCallback([&](const std::string& error) {
            std::lock_guard lock(mutex);
            done = error;
            changed.notify_all();
        });
        AddDirParams tree;
        tree.sourceFolder = dir / "photos";
        tree.recurse = true;
        EXPECT_EQ(library->CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        EXPECT_EQ(library->AddDir(tree), RecordingLibrary::kOk);
        EXPECT_EQ(library->Burn(), RecordingLibrary::kOk);
        {
            // A write that never ends fails the test after a minute instead of hanging it.
            std::unique_lock lock(mutex);
            EXPECT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return done.has_value(); }));
            // An empty error string means the write succeeded. value_or gives a readable failure
            // when no event came.
            EXPECT_EQ(done.value_or("<no end event>"), "");
        }
        // The callback captures locals of this call by reference, so it is cleared before they go
        // out of scope.
        library->SetBurnDoneEventCallback(nullptr);
        return library->LastImagePath();
    }

    const FixedClock clock{{1, 2, 2025}};
    std::unique_ptr<LibburnRecordingLibrary> library;
};

// VerifyDisc answers in the order of the steps it lacks: kNotInitialized, then kNoDevice after
// Initialize, then kNoDisc after SetDevice.
TEST_F(LayerCheckTest, AnswersBeforeItCanCheck) {
    DiscCheck check;
    EXPECT_EQ(library->VerifyDisc({}, check), RecordingLibrary::kNotInitialized);
    ASSERT_EQ(library->Initialize(), RecordingLibrary::kInitialized);
    EXPECT_EQ(library->VerifyDisc({}, check), RecordingLibrary::kNoDevice);
    ASSERT_EQ(library->SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
    // The disc-image drive has written no image yet.
    EXPECT_EQ(library->VerifyDisc({}, check), RecordingLibrary::kNoDisc);
}

TEST_F(LayerCheckTest, ChecksTheLastImageWithoutHoldingOtherCallers) {
    ASSERT_EQ(library->Initialize(), RecordingLibrary::kInitialized);
    ASSERT_EQ(library->SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
    const std::string image = Burn({{"2005/a.jpg", RandomBytes(100000, 7)}, {"b.jpg", RandomBytes(3000, 8)}});
    ASSERT_FALSE(image.empty());

    // Another thread asks for the last image while the check runs; the check waits for its answer (with a limit
    // for safety only), which would never come if the check held the layer.
    std::string seenImage;
    VerifyRequest request;
    // Only the first callback that gets an answer records it. If the answer takes longer than 30
    // seconds, a later progress call tries again.
    request.progress = [&](std::int64_t, std::int64_t) {
        if (!seenImage.empty())
            return;
        // The promise is shared so the detached thread keeps it alive after this callback returns
        // or gives up waiting.
        auto answer = std::make_shared<std::promise<std::string>>();
        std::thread([this, answer] { answer->set_value(library->LastImagePath()); }).detach();
        auto future = answer->get_future();
        if (future.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            seenImage = future.get();
    };
    DiscCheck check;
    ASSERT_EQ(library->VerifyDisc(request, check), RecordingLibrary::kOk) << check.error;
    EXPECT_TRUE(check.Passed());
    EXPECT_EQ(check.files, 2);
    EXPECT_TRUE(check.sessionChecked);
    EXPECT_EQ(seenImage, image);

    // Offset 0 of b.jpg's data, so only b.jpg should be named.
    FlipByte(image, DataAddress(image, "/b.jpg"));
    ASSERT_EQ(library->VerifyDisc({}, check), RecordingLibrary::kOk) << check.error;
    EXPECT_EQ(Paths(check), std::vector<std::string>{"b.jpg"});

    // Once the image is gone, both check.error and the returned result's text must name the
    // missing path.
    std::filesystem::remove(image);
    const RecordingResult unreadable = library->VerifyDisc({}, check);
    EXPECT_EQ(unreadable, RecordingLibrary::kDiscUnreadable);
    EXPECT_NE(check.error.find(image), std::string::npos) << check.error;
    EXPECT_NE(unreadable.Text().find(image), std::string::npos);
}

} // namespace
