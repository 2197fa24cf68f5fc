// The disc readers a restore reads through, on real images made by Orvanel's recording layer through its
// disc-image drive: whole, with blocks that cannot be read, cut short, deleted while read, and as a disc's folder.
#include "base/Sha256.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/ImageFileBlockSource.h"
#include "restore/core/DiscReadSource.h"
#include "support/DiscImageDrive.h"
#include "support/RandomBytes.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"
#include "support/UnreadableBlockSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Restore::ByteRange;
using Outcome = Restore::ReadResult::Outcome;
constexpr std::uint64_t kBlock = 2048;

class StringSink : public Restore::FileSink {
public:
    bool Write(const char* bytes, std::size_t count) override {
        text.append(bytes, count);
        return true;
    }
    std::string text;
};

std::string Digest(const std::string& bytes) {
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return sha.HexDigest();
}

class DiscReadSourceTest : public testing::Test {
protected:
    static constexpr const char* kBig = "Photos/2024/Beach/IMG_1.jpg";
    static constexpr const char* kSmall = "Photos/caf\xe9.jpg";
    static constexpr const char* kLabel = "01022025_2_3OF3";

    static void SetUpTestSuite() {
        temp = std::make_unique<TempDir>();
        photos = {{kBig, RandomBytes(600 * 1024 + 77, 1)}, {kSmall, RandomBytes(5000, 2)}};
        image = WriteGoodImage(*temp, photos, kLabel);
        ASSERT_FALSE(image.empty());
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override { ASSERT_TRUE(session.Start()); }

    std::string Copy(const std::string& name) {
        const std::string copy = dir / name;
        fs::copy_file(image, copy);
        return copy;
    }

    // The files of the good image extracted by osirrox into `folder`, writable.
    static void Extract(const std::string& folder) {
        std::string output;
        ASSERT_EQ(StandardDiscTools::Run("osirrox -indev " + StandardDiscTools::Quoted(image) + " -extract / " +
                                             StandardDiscTools::Quoted(folder) + " && chmod -R u+w " +
                                             StandardDiscTools::Quoted(folder),
                                         output),
                  0)
            << output;
    }

    static std::map<std::string, Restore::DiscFile> ByPath(Restore::RestoreSource& source) {
        std::map<std::string, Restore::DiscFile> files;
        for (const Restore::DiscFile& file : source.Files())
            files[file.path] = file;
        return files;
    }

    static inline std::unique_ptr<TempDir> temp;
    static inline std::map<std::string, std::string> photos;
    static inline std::string image;
    LibrarySession session;
    TempDir dir;
};

// A whole disc, read as an image and as the folder it is mounted at (its files extracted by osirrox, in a folder
// named as Orvanel labels discs): every file with the SHA-256 of the disc's checksum list and its time, and the
// bytes of each.
TEST_F(DiscReadSourceTest, GivesEveryFileWithItsChecksumTimeAndBytes) {
    ImageFileBlockSource blocks(image);
    Restore::DiscReadSource disc(blocks);
    std::string error;
    ASSERT_TRUE(disc.Open(error)) << error;
    std::string output;
    ASSERT_EQ(StandardDiscTools::Run("xorriso -indev " + StandardDiscTools::Quoted(image) + " -pvd_info", output), 0);
    EXPECT_EQ(disc.Label(), kLabel);
    EXPECT_NE(output.find("Volume Id    : " + disc.Label()), std::string::npos) << output;

    const std::string folder = dir / "01022025_1_1OF1";
    Extract(folder);
    Restore::DiscFolderSource mounted(folder);
    ASSERT_TRUE(mounted.Open(error)) << error;
    EXPECT_EQ(mounted.Label(), "01022025_1_1OF1");

    for (Restore::RestoreSource* source : {static_cast<Restore::RestoreSource*>(&disc),
                                           static_cast<Restore::RestoreSource*>(&mounted)}) {
        auto files = ByPath(*source);
        EXPECT_TRUE(files.count("SHA256SUMS"));
        for (const auto& [path, contents] : photos) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(files.count(path));
            EXPECT_EQ(files[path].size, contents.size());
            EXPECT_EQ(files[path].sha256, Digest(contents));
            struct stat info {};
            ASSERT_EQ(::stat((*temp / ("tree/" + path)).c_str(), &info), 0);
            EXPECT_EQ(files[path].modified / 1'000'000'000, info.st_mtim.tv_sec);
            StringSink sink;
            const Restore::ReadResult read = source->Read(path, sink, {});
            EXPECT_EQ(read.outcome, Outcome::Whole);
            EXPECT_EQ(sink.text, contents);
        }
        StringSink none;
        EXPECT_EQ(source->Read("Photos/none.jpg", none, {}).outcome, Outcome::Missing);
    }
}

// Blocks that cannot be read (on a damaged disc, or past the end of an image cut short) come as zeros, named as
// ranges of the file's bytes; the other files still read whole.
TEST_F(DiscReadSourceTest, UnreadableBlocksComeAsZerosAndRanges) {
    std::uint64_t start = 0;
    {
        ImageFileBlockSource blocks(image);
        DiscFileTable table(blocks);
        std::string error;
        ASSERT_TRUE(table.Open(error)) << error;
        ASSERT_TRUE(table.Find(kBig) && table.Find(kBig)->direct);
        start = table.Find(kBig)->start;
    }
    const std::string& big = photos[kBig];
    const auto first = static_cast<std::uint32_t>(start / kBlock);

    // Two blocks of the photograph's second and third, on a disc whose drive never gets them.
    ImageFileBlockSource good(image);
    UnreadableBlockSource damaged(good);
    damaged.Fail(first + 1, first + 3);
    // The image cut short 100 blocks into the photograph.
    const std::string cut = Copy("cut.iso");
    fs::resize_file(cut, start + 100 * kBlock);
    ImageFileBlockSource shortImage(cut);

    const struct {
        const char* what;
        DiscBlockSource& blocks;
        std::vector<ByteRange> unreadable;
    } cases[] = {
        {"damaged blocks", damaged, {{kBlock, 2 * kBlock}}},
        {"an image cut short", shortImage, {{100 * kBlock, big.size() - 100 * kBlock}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore::DiscReadSource disc(c.blocks, RetryPolicy{1, std::chrono::seconds(5)});
        std::string error;
        ASSERT_TRUE(disc.Open(error)) << error;
        StringSink sink;
        const Restore::ReadResult read = disc.Read(kBig, sink, {});
        EXPECT_EQ(read.outcome, Outcome::Unreadable);
        EXPECT_EQ(read.unreadable, c.unreadable);
        std::string expected = big;
        for (const ByteRange& range : c.unreadable)
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(range.offset), range.length, '\0');
        EXPECT_TRUE(sink.text == expected) << "the bytes read are not the photograph's with zeros for the damage";
    }
    // The small photograph, before the damage, reads whole from the disc with damaged blocks.
    Restore::DiscReadSource disc(damaged);
    std::string error;
    ASSERT_TRUE(disc.Open(error)) << error;
    StringSink sink;
    EXPECT_EQ(disc.Read(kSmall, sink, {}).outcome, Outcome::Whole);
    EXPECT_EQ(sink.text, photos[kSmall]);
}

// An image deleted (or a folder gone) after it was opened is a disc that went away, not a damaged one.
TEST_F(DiscReadSourceTest, ADiscThatWentAwayIsGone) {
    const std::string copy = Copy("going.iso");
    ImageFileBlockSource blocks(copy);
    Restore::DiscReadSource disc(blocks);
    std::string error;
    ASSERT_TRUE(disc.Open(error)) << error;
    ASSERT_TRUE(fs::remove(copy));
    StringSink sink;
    const Restore::ReadResult read = disc.Read(kBig, sink, {});
    EXPECT_EQ(read.outcome, Outcome::DiscGone);
    EXPECT_NE(read.detail.find(copy), std::string::npos) << read.detail;

    const std::string folder = dir / "mounted";
    Extract(folder);
    Restore::DiscFolderSource mounted(folder);
    ASSERT_TRUE(mounted.Open(error)) << error;
    EXPECT_EQ(mounted.Label(), "");
    fs::remove_all(folder);
    EXPECT_EQ(mounted.Read(kBig, sink, {}).outcome, Outcome::DiscGone);
}

} // namespace
