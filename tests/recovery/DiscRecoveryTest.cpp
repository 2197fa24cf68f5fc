// Recovery data on real images of the recording layer's disc-image drive: the image still reads as before with
// standard tools, the check after writing checks the recovery data too, and the real program repairs a damaged
// image (bursts on the volume descriptors, the folder records and the photographs, sectors that read but are
// wrong, an end cut off) into one that sha256sum and xorriso pass, every photograph as it was; with more damage
// than it can repair, it says so and keeps every photograph it can.
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/DiscFileTable.h"
#include "discread/ImageFileBlockSource.h"
#include "recovery/RecoveryLayout.h"
#include "recovery/RecoveryRepair.h"
#include "recovery/RecoverySectors.h"
#include "recovery/RecoveryText.h"
#include "support/DiscImageDrive.h"
#include "support/RandomBytes.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"
#include "support/UnreadableBlockSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSector = RecoveryLayout::kSectorBytes;

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// The recovery data's layout, from the header after the file system (whose size the volume descriptor gives).
std::optional<RecoveryLayout> LayoutOf(const std::string& image) {
    if (image.size() < 17 * kSector)
        return std::nullopt;
    const std::uint64_t volume = Le32(image, 16 * kSector + 80);
    if ((volume + 1) * kSector > image.size())
        return std::nullopt;
    return RecoverySectors::ReadHeader(reinterpret_cast<const unsigned char*>(image.data()) + volume * kSector, volume);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `orvanel --repair SOURCE OUT` as a person runs it: its exit status, and what it printed in `output`.
int RunRepair(const std::string& source, const std::string& out, std::string& output) {
    return StandardDiscTools::Run(StandardDiscTools::Quoted(ORVANEL_EXECUTABLE) + " --repair " +
                                      StandardDiscTools::Quoted(source) + " " + StandardDiscTools::Quoted(out),
                                  output);
}

// Photographs of a backup: folders, sizes from a few bytes to megabytes, about 50 MB in all.
std::map<std::string, std::string> Photographs() {
    std::map<std::string, std::string> photos;
    std::mt19937 random(4);
    for (int i = 0; i < 36; ++i) {
        const std::string folder = i % 3 == 0 ? "Photos/2024/Beach" : i % 3 == 1 ? "Photos/2024/Snow" : "Photos/2025";
        const std::size_t size = i == 0 ? 17 : 400'000 + random() % 2'400'000;
        photos[folder + "/IMG_" + std::to_string(1000 + i) + ".jpg"] = RandomBytes(size, 100 + i);
    }
    return photos;
}

// Every photograph extracted from `image` with osirrox, as it was: "" when each is, else the first that is not.
std::string PhotographsAsTheyWere(const std::string& image, const std::string& scratch,
                                  const std::map<std::string, std::string>& photos,
                                  const std::set<std::string>& except = {}) {
    std::string output;
    if (StandardDiscTools::Run("osirrox -indev " + StandardDiscTools::Quoted(image) + " -extract / " +
                                   StandardDiscTools::Quoted(scratch),
                               output) != 0 &&
        except.empty())
        return "osirrox could not extract " + image + ": " + output;
    for (const auto& [path, contents] : photos)
        if (!except.count(path) && TempDir::Read(scratch + "/" + path) != contents)
            return path + " differs from the photograph";
    return "";
}

class DiscRecoveryTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.Start()); }

    // An image of Photographs() with `percent` of recovery data, kept as `name` in the temporary folder.
    std::string Image(unsigned percent, const std::string& name) {
        if (photos_.empty()) {
            photos_ = Photographs();
            for (const auto& [path, contents] : photos_)
                temp_.Write("tree/" + path, contents);
        }
        const std::string written = WriteDiscImage(temp_ / "tree", temp_ / "Disc Images", "", percent);
        if (written.empty())
            return "";
        const std::string image = temp_ / name;
        fs::rename(written, image);
        return image;
    }

    TempDir temp_;
    LibrarySession session_;
    std::map<std::string, std::string> photos_;
};

} // namespace

// With recovery data the image is longer, and every reader of its files sees the same photographs as without it.
TEST_F(DiscRecoveryTest, AnImageWithRecoveryDataReadsAsOneWithout) {
    const std::string plain = Image(0, "plain.iso");
    const std::string healing = Image(10, "healing.iso");
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(healing.empty());
    const std::string plainBytes = TempDir::Read(plain);
    const std::string healingBytes = TempDir::Read(healing);

    // Without: the file system alone, as before, with nothing after it and no RECOVERY.TXT.
    EXPECT_EQ(plainBytes.size(), std::uint64_t(Le32(plainBytes, 16 * kSector + 80)) * kSector);
    EXPECT_FALSE(LayoutOf(plainBytes));
    // With: the layout its header gives, for the file system its volume descriptor gives, and 10% or more.
    const std::optional<RecoveryLayout> layout = LayoutOf(healingBytes);
    ASSERT_TRUE(layout);
    EXPECT_EQ(healingBytes.size(), layout->TotalSectors() * kSector);
    EXPECT_GE(layout->ParitySectors() * 10, layout->ProtectedSectors());
    EXPECT_TRUE(RecoverySectors::ReadHeader(reinterpret_cast<const unsigned char*>(healingBytes.data()) +
                                                layout->LastHeaderSector() * kSector,
                                            layout->LastHeaderSector()));

    for (const std::string& image : {plain, healing}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, image + ".files"), "");
        EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(image), "");
        EXPECT_EQ(PhotographsAsTheyWere(image, image + ".photos", photos_), "");
    }
    // The same files, and RECOVERY.TXT besides, with the figures of the header.
    ImageFileBlockSource plainSource(plain), healingSource(healing);
    DiscFileTable plainTable(plainSource), healingTable(healingSource);
    std::string error;
    ASSERT_TRUE(plainTable.Open(error)) << error;
    ASSERT_TRUE(healingTable.Open(error)) << error;
    std::set<std::string> plainFiles, healingFiles;
    for (const DiscFile& file : plainTable.Files())
        plainFiles.insert(file.path);
    for (const DiscFile& file : healingTable.Files())
        healingFiles.insert(file.path);
    EXPECT_EQ(plainFiles.count(RecoveryText::kFileName), 0u);
    plainFiles.insert(RecoveryText::kFileName);
    EXPECT_EQ(healingFiles, plainFiles);
    const std::string text = TempDir::Read(healing + ".files/" + RecoveryText::kFileName);
    EXPECT_EQ(text, RecoveryText::For(*layout));
    EXPECT_NE(text.find("orvanel --repair"), std::string::npos);
    const std::size_t total = text.find("Sectors in all, T:");
    ASSERT_NE(total, std::string::npos) << text;
    EXPECT_EQ(std::stoull(text.substr(total + 18, text.find('\r', total) - total - 18)), layout->TotalSectors());

    // Mounted the way a person without root opens it: the same files.
    const std::string mount = temp_.Mkdir("mounted");
    StandardDiscTools::FuseisoMount mounted(healing, mount);
    if (!mounted.unavailable.empty())
        GTEST_SKIP() << mounted.unavailable;
    ASSERT_TRUE(mounted.Mounted()) << mounted.error;
    for (const auto& [path, contents] : photos_)
        EXPECT_EQ(TempDir::Read(mount + "/" + path), contents) << path;
    EXPECT_TRUE(fs::exists(mount + "/" + RecoveryText::kFileName));
}

// On a real disc the recovery data also takes the room the photographs leave (ProjectOptions::recoveryRoom), up to
// as much again as the data, and never less than the percent, however little room there is.
TEST_F(DiscRecoveryTest, ARealDiscsRoomIsFilledUpToAsMuchAgainAsTheData) {
    ASSERT_FALSE(Image(0, "warm.iso").empty()); // the photographs in place
    DiscImageSettings settings;
    settings.folder = temp_ / "Disc Images";
    settings.capacity = 1'000'000'000;
    LibburnRecordingLibrary library(settings);
    ASSERT_EQ(library.Initialize(), RecordingLibrary::kInitialized);
    ASSERT_EQ(library.SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
    ASSERT_EQ(library.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
    AddDirParams tree;
    tree.sourceFolder = temp_ / "tree";
    tree.recurse = true;
    ASSERT_EQ(library.AddDir(tree), RecordingLibrary::kOk);
    const auto sizeWith = [&](double room) {
        ProjectOptions options;
        EXPECT_EQ(library.GetOptions(options), RecordingLibrary::kOk);
        options.recoveryPercent = 10;
        options.recoveryRoom = room;
        EXPECT_EQ(library.SetOptions(options), RecordingLibrary::kOk);
        double bytes = 0;
        EXPECT_EQ(library.GetImageSize(bytes), RecordingLibrary::kOk);
        return bytes;
    };
    const double least = sizeWith(0);
    const double data = static_cast<double>(TempDir::Read(temp_ / "warm.iso").size());
    EXPECT_GT(least, data * 1.1);
    EXPECT_LT(least, data * 1.2);
    EXPECT_EQ(sizeWith(least / 2), least);
    const double some = sizeWith(least + 5'000'000);
    EXPECT_GT(some, least);
    EXPECT_LE(some, least + 5'000'000);
    const double most = sizeWith(10 * least);
    EXPECT_GT(most, data * 1.9);
    EXPECT_LT(most, data * 2.1);

    // Written, its header says the share it got, and the check passes.
    ASSERT_EQ(sizeWith(least + 5'000'000), some);
    BurnEvents events(library);
    ASSERT_EQ(library.Burn(), RecordingLibrary::kOk);
    ASSERT_EQ(events.WaitForEnd(), "");
    const std::string bytes = TempDir::Read(library.LastImagePath());
    EXPECT_EQ(static_cast<double>(bytes.size()), some);
    const RecoveryLayout layout = LayoutOf(bytes).value();
    EXPECT_GT(layout.parityLayers * 100, layout.dataLayers * 10);
    VerifyRequest request;
    request.expectRecovery = true;
    DiscCheck check;
    ASSERT_EQ(library.VerifyDisc(request, check), RecordingLibrary::kOk);
    EXPECT_TRUE(check.Passed()) << check.recoveryProblem;
    EXPECT_TRUE(check.recoveryChecked);
}

// The check after writing reads the recovery data too: a disc whose files are all good but whose recovery data is
// not does not count.
TEST_F(DiscRecoveryTest, TheCheckAfterWritingChecksTheRecoveryData) {
    const std::string good = Image(10, "good.iso");
    ASSERT_FALSE(good.empty());
    const std::string bytes = TempDir::Read(good);
    const RecoveryLayout layout = LayoutOf(bytes).value();
    LibburnRecordingLibrary library(DiscImageSettings{});
    ASSERT_EQ(library.Initialize(), RecordingLibrary::kInitialized);

    const struct {
        const char* name;
        std::uint64_t sector; // whose byte 300 is changed; none: the image as written
        bool passes;
    } cases[] = {
        {"as written", UINT64_MAX, true},
        // A sector of the file system outside every file (libisofs's tail): only the recovery data's CRC sees it.
        {"a sector of the file system outside the files", layout.dataSectors - 3, false},
        {"the first header", layout.HeaderSector(), false},
        {"the CRC table", layout.CrcFirst(), false},
        {"a parity sector", layout.ParityFirst() + layout.ParitySectors() / 2, false},
        {"the parity's CRC table", layout.ParityCrcFirst(), false},
        {"the last header", layout.LastHeaderSector(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = bytes;
        if (c.sector != UINT64_MAX)
            changed[c.sector * kSector + 300] ^= 0x10;
        const std::string image = temp_ / "changed.iso";
        WriteFile(image, changed);
        VerifyRequest request;
        request.expectRecovery = true;
        DiscCheck check;
        ASSERT_EQ(library.VerifyImageFile(image, request, check), RecordingLibrary::kOk) << check.error;
        EXPECT_EQ(check.Passed(), c.passes) << check.recoveryProblem;
        EXPECT_TRUE(check.mismatches.empty());
        if (c.passes) {
            EXPECT_TRUE(check.recoveryChecked);
            EXPECT_EQ(check.recoveryProblem, "");
        } else {
            EXPECT_NE(check.recoveryProblem.find(std::to_string(c.sector)), std::string::npos) << check.recoveryProblem;
        }
    }

    // A disc that was to have recovery data and has none does not count; one that was not to have it, does.
    const std::string plain = Image(0, "plain.iso");
    for (const bool expected : {true, false}) {
        VerifyRequest request;
        request.expectRecovery = expected;
        DiscCheck check;
        ASSERT_EQ(library.VerifyImageFile(plain, request, check), RecordingLibrary::kOk) << check.error;
        EXPECT_FALSE(check.recoveryChecked);
        EXPECT_EQ(check.Passed(), !expected) << check.recoveryProblem;
    }
}

// The done-when of the recovery data: bursts of 16 to 2,000 sectors at random places that add up to its capacity
// less a margin, the volume descriptors and the root folder's records among them, a few sectors that read but are
// wrong, and the image's last sectors cut off; `orvanel --repair` gives back the image as it was written.
TEST_F(DiscRecoveryTest, TheProgramRepairsAnImageDamagedUpToTheCapacity) {
    const std::string good = Image(10, "good.iso");
    ASSERT_FALSE(good.empty());
    const std::string bytes = TempDir::Read(good);
    const RecoveryLayout layout = LayoutOf(bytes).value();
    const std::uint64_t L = layout.layerSectors;
    const std::uint64_t capacity = layout.parityLayers * L;

    // The damage: sectors overwritten with zeros, as a file shows sectors a drive could not read. Each burst may
    // cost its codewords one sector more than its length / L where it ends: a margin of a layer each.
    std::string damaged = bytes;
    std::set<std::uint64_t> hit;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bursts;
    const auto burst = [&](std::uint64_t first, std::uint64_t count) {
        for (std::uint64_t sector = first; sector < first + count; ++sector) {
            hit.insert(sector);
            std::memset(damaged.data() + sector * kSector, 0, kSector);
        }
        bursts.push_back({first, count});
    };
    const std::uint64_t cut = 7; // the image's end, cut off
    const auto room = [&] {
        const std::uint64_t margin = (bursts.size() + 6) * L + cut;
        return capacity > hit.size() + margin ? capacity - hit.size() - margin : 0;
    };
    const std::uint64_t rootFolder = Le32(bytes, 16 * kSector + 156 + 2);
    burst(16, 40); // the volume descriptors and what follows them: path tables, folder records
    burst(rootFolder, 16);
    std::mt19937_64 random(2026);
    for (int tries = 0; tries < 1000 && room() >= 16; ++tries) {
        const std::uint64_t count = std::min<std::uint64_t>(room(), 16 + random() % 1985);
        const std::uint64_t first = random() % (layout.TotalSectors() - cut - count);
        if (std::any_of(bursts.begin(), bursts.end(),
                        [&](const auto& b) { return first < b.first + b.second + L && b.first < first + count + L; }))
            continue;
        burst(first, count);
    }
    ASSERT_GE(bursts.size(), 3u);
    ASSERT_GE(hit.size() + (bursts.size() + 6) * L + cut + 16, capacity) << "damage up to the margin";
    // Wrong but readable: a byte changed in a photograph's sector, in the CRC table and in the parity.
    for (const std::uint64_t sector : {layout.dataSectors / 2 + 1, layout.CrcFirst(), layout.ParityFirst() + 5})
        if (!hit.count(sector))
            damaged[sector * kSector + 1000] ^= 0x40;
    damaged.resize(damaged.size() - cut * kSector);
    const std::string image = temp_ / "damaged.iso";
    WriteFile(image, damaged);

    const std::string repaired = temp_ / "repaired.iso";
    std::string output;
    const int status = RunRepair(image, repaired, output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Repaired from the recovery data"), std::string::npos) << output;
    EXPECT_NE(output.find("The image is whole"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(repaired + ".part"));
    ASSERT_TRUE(fs::exists(repaired)) << output;
    EXPECT_TRUE(TempDir::Read(repaired) == bytes) << "the repaired image is not the image as it was written";
    EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(repaired, temp_ / "repaired.files"), "");
    EXPECT_EQ(StandardDiscTools::XorrisoMd5Verdict(repaired), "");
    EXPECT_EQ(PhotographsAsTheyWere(repaired, temp_ / "repaired.photos", photos_), "");

    // The image is there now: the program writes no other file over it.
    EXPECT_EQ(RunRepair(image, repaired, output), 1);
    EXPECT_NE(output.find("is there already"), std::string::npos) << output;
}

// What the program cannot repair it says so, and leaves no image behind: a disc without recovery data, a mounted
// disc's folder (the recovery data lies outside its files), a source that is not there.
TEST_F(DiscRecoveryTest, TheProgramRefusesWhatItCannotRepair) {
    const std::string plain = Image(0, "plain.iso");
    ASSERT_FALSE(plain.empty());
    const struct {
        std::string source;
        std::string said;
    } cases[] = {
        {plain, "No recovery data was found on the disc image " + plain},
        {temp_ / "tree", "is a folder: the recovery data lies outside the files a mounted disc shows"},
        {temp_ / "gone.iso", "There is no disc image or drive "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string out = temp_ / "repaired.iso";
        std::string output;
        EXPECT_EQ(RunRepair(c.source, out, output), 1);
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out + ".part"));
    }
}

// Sectors that cannot be read at all (a drive's read fails), in bursts across the whole image: the repair through
// the block source that a restore reads a disc with.
TEST_F(DiscRecoveryTest, UnreadableBurstsAreRepairedThroughTheDiscsBlocks) {
    const std::string good = Image(10, "good.iso");
    ASSERT_FALSE(good.empty());
    const std::string bytes = TempDir::Read(good);
    const RecoveryLayout layout = LayoutOf(bytes).value();
    ImageFileBlockSource file(good);
    UnreadableBlockSource disc(file);
    const std::uint64_t L = layout.layerSectors;
    // Across the end of the file system into the recovery data, on the volume descriptors, and on the parity.
    disc.Fail(static_cast<std::uint32_t>(layout.dataSectors - L / 2),
              static_cast<std::uint32_t>(layout.dataSectors + L / 2));
    disc.Fail(16, 20);
    disc.Fail(static_cast<std::uint32_t>(layout.ParityFirst() + 3 * L),
              static_cast<std::uint32_t>(layout.ParityFirst() + 5 * L));
    const RepairReport report = RecoveryRepair().Repair(disc, layout.TotalSectors(), temp_ / "repaired.iso");
    ASSERT_TRUE(report.found) << report.error;
    EXPECT_TRUE(report.Whole());
    EXPECT_EQ(report.unreadable, 2 * (L / 2) + 4 + 2 * L);
    EXPECT_EQ(report.repaired, report.unreadable);
    EXPECT_TRUE(TempDir::Read(temp_ / "repaired.iso") == bytes);
}

// More damage than the recovery data can repair: the program says so, writes the image all the same, names the
// photographs still damaged, and every other photograph in it is as it was.
TEST_F(DiscRecoveryTest, MoreDamageThanItCanRepairKeepsEveryPhotographItCan) {
    const std::string good = Image(10, "good.iso");
    ASSERT_FALSE(good.empty());
    const std::string bytes = TempDir::Read(good);
    const RecoveryLayout layout = LayoutOf(bytes).value();

    // One burst of the capacity and a sector more, in the photographs: one codeword loses m + 1 sectors.
    ImageFileBlockSource source(good);
    DiscFileTable table(source);
    std::string error;
    ASSERT_TRUE(table.Open(error)) << error;
    const std::uint64_t first = layout.dataSectors / 3;
    const std::uint64_t count = layout.parityLayers * layout.layerSectors + 1;
    std::string damaged = bytes;
    std::memset(damaged.data() + first * kSector, 0, count * kSector);
    const std::string image = temp_ / "damaged.iso";
    WriteFile(image, damaged);
    // The photographs that lie on the codeword lost: every L-th sector of the burst.
    std::set<std::string> lost;
    for (const DiscFile& file : table.Files())
        for (std::uint64_t sector = first; sector < first + count; sector += layout.layerSectors)
            if (file.size > 0 && sector >= file.start / kSector &&
                sector < (file.start + file.size + kSector - 1) / kSector)
                lost.insert(file.path);
    ASSERT_FALSE(lost.empty());

    const std::string repaired = temp_ / "repaired.iso";
    std::string output;
    EXPECT_EQ(RunRepair(image, repaired, output), 1);
    EXPECT_NE(output.find("more damage than the recovery data can repair"), std::string::npos) << output;
    for (const std::string& path : lost)
        EXPECT_NE(output.find(path + ": damaged"), std::string::npos) << path << " is not named in\n" << output;
    ASSERT_TRUE(fs::exists(repaired)) << output;
    EXPECT_EQ(PhotographsAsTheyWere(repaired, temp_ / "repaired.photos", photos_, lost), "");
    for (const std::string& path : lost)
        EXPECT_NE(TempDir::Read(temp_ / "repaired.photos/" + path), photos_[path]) << path;
}
