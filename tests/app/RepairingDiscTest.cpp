#include "app/DiscOpening.h"
#include "recovery/RecoveryLayout.h"
#include "restore/core/DiscSet.h"

#include "support/DiscImageDrive.h"
#include "support/RandomBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Damaged disc images that carry recovery data, read by the application's disc opener as the restore and the check
// read them: what the recovery data rebuilds comes back whole, without the user asking for a repair.
namespace {

constexpr std::size_t kSector = RecoveryLayout::kSectorBytes;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct DamagedImage : testing::Test {
    TempDir dir;
    std::string a = RandomBytes(40'000, 1), b = RandomBytes(9'000, 2);
    std::string image;
    LibburnDiscOpener opener{dir / "scratch"};

    // The image as the writer makes it, with `recoveryPercent` of recovery data.
    void Write(unsigned recoveryPercent) {
        dir.Write("tree/Photos/2024/a.jpg", a);
        dir.Write("tree/Photos/b.jpg", b);
        dir.Mkdir("images");
        dir.Mkdir("scratch");
        image = WriteDiscImage(dir / "tree", dir / "images", "01022025_1_1OF1", recoveryPercent);
        ASSERT_FALSE(image.empty());
    }
    // Overwrites `count` sectors from the one that holds byte `offset` of the image with zeros: they read, but wrong.
    void Zero(std::size_t offset, std::size_t count) {
        std::string bytes = ReadAll(image);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset / kSector * kSector), count * kSector, '\0');
        WriteAll(image, bytes);
    }
    std::size_t Where(const std::string& contents) {
        const std::size_t at = ReadAll(image).find(contents.substr(0, 4096));
        EXPECT_NE(at, std::string::npos);
        return at;
    }
    Restore::SetReport Restore(std::string& error) {
        std::unique_ptr<Restore::OpenedDisc> disc = opener.Open(image, error);
        if (!disc)
            return {};
        return Restore::RestoreUnknownDiscs({{image, &disc->Source(), disc->Repairer()}}, dir / "restored", {});
    }
};

// A photograph whose sectors were overwritten comes back whole from the recovery data, and says so; the scratch
// image of the repair is gone afterwards.
TEST_F(DamagedImage, APhotographTheRecoveryDataRebuildsIsRestoredWhole) {
    Write(10);
    Zero(Where(a) + 8192, 3);
    std::string error;
    const Restore::SetReport report = Restore(error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(report.notRestored.empty()) << report.Summary();
    EXPECT_EQ(TempDir::Read(dir / "restored/2024/a.jpg"), a);
    EXPECT_EQ(TempDir::Read(dir / "restored/b.jpg"), b);
    EXPECT_EQ(report.Summary(), "2 photographs restored (1 of them repaired from recovery data).");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "scratch"));
}

// A disc whose volume descriptors were lost cannot be read as a disc at all; with recovery data it is repaired as
// it is opened, and everything comes back.
TEST_F(DamagedImage, ADiscWhoseFileSystemCannotBeReadIsRepairedWhenOpened) {
    Write(10);
    Zero(16 * kSector, 2);
    std::string error;
    const Restore::SetReport report = Restore(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(report.Summary(), "2 photographs restored.");
    EXPECT_EQ(TempDir::Read(dir / "restored/2024/a.jpg"), a);
}

// Without recovery data the damage stays what it was: the photograph is named, not restored.
TEST_F(DamagedImage, WithoutRecoveryDataTheDamagedPhotographIsNamed) {
    Write(0);
    Zero(Where(a) + 8192, 3);
    std::string error;
    const Restore::SetReport report = Restore(error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(report.notRestored.size(), 1u);
    EXPECT_EQ(report.restored.size(), 1u);
}

// The check of a damaged disc with recovery data lists what only the repair makes good, counts the disc as not
// good (it is failing, and should be copied), and says what the repair did.
TEST_F(DamagedImage, TheCheckSaysWhatTheRecoveryDataRepaired) {
    Write(10);
    Zero(Where(a) + 8192, 3);
    const DiscFileReport report = opener.Check(image, {}, {});
    ASSERT_TRUE(report.read) << report.error;
    EXPECT_FALSE(report.AllGood());
    EXPECT_EQ(report.Repaired(), 1u);
    const std::vector<std::string> lines = report.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Photos/2024/a.jpg: repaired from recovery data");
    EXPECT_EQ(lines.back().rfind("3 files: 2 good, 1 repaired from recovery data, 0 damaged, 0 missing", 0), 0u)
        << lines.back();
    bool saysRepaired = false;
    for (const std::string& line : lines)
        saysRepaired = saysRepaired || line.rfind("Repaired from the recovery data: 3 sectors", 0) == 0;
    EXPECT_TRUE(saysRepaired);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "scratch"));
}

} // namespace
