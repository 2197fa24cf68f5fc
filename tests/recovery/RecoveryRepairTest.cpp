// Repairing damaged images of made-up file systems: where the damage lies (across layers, into the parity, on the
// tables and headers), how much (exactly the capacity, one sector more), and sectors that read but are wrong.
#include "recovery/RecoveryRepair.h"
#include "recovery/RecoveryFixture.h"
#include "recovery/RepairedDisc.h"
#include "support/MemoryBlockSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

constexpr std::uint64_t kSector = RecoveryLayout::kSectorBytes;

struct Damage {
    const char* name;
    // File system sectors of the made-up disc, and its percent.
    std::uint64_t sectors;
    unsigned percent;
    // Makes the damage; answers the size to give the repair (none: not known).
    std::function<std::optional<std::uint64_t>(const RecoveryLayout&, MemoryBlockSource&)> damage;
    // The file system sectors expected lost, as a function of the layout; empty: the repair makes it whole.
    std::function<std::vector<BlockRange>(const RecoveryLayout&)> lost;
    bool found = true;
};

std::optional<std::uint64_t> Whole(const RecoveryLayout& layout) {
    return layout.TotalSectors();
}

// A burst [first, first + count) of unreadable sectors.
void Burst(MemoryBlockSource& disc, std::uint64_t first, std::uint64_t count) {
    disc.Fail(first, first + count);
}

const Damage kDamage[] = {
    {"Nothing", 20'000, 10, [](const RecoveryLayout& l, MemoryBlockSource&) { return Whole(l); }, {}},
    {"BurstAcrossADataLayerBoundary",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, 3 * l.layerSectors - 40, 80);
         return Whole(l);
     },
     {}},
    {"BurstFromTheFileSystemIntoTheParity",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.dataSectors - 30, l.ParityFirst() - l.dataSectors + 30 + l.layerSectors / 2);
         return Whole(l);
     },
     {}},
    {"BurstAcrossParityLayersAndTheirCrcTable",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.ParityEnd() - l.layerSectors - 3, l.layerSectors + 5);
         return Whole(l);
     },
     {}},
    {"ExactlyTheCapacityInOneBurst",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, 1000, l.parityLayers * l.layerSectors);
         return Whole(l);
     },
     {}},
    {"OneSectorBeyondTheCapacity", 20'000, 10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, 1000, l.parityLayers * l.layerSectors + 1);
         return Whole(l);
     },
     // Codeword 1000 mod L holds m + 1 lost sectors, every one of them in the burst: all stay lost.
     [](const RecoveryLayout& l) {
         std::vector<BlockRange> lost;
         for (std::uint64_t sector = 1000; sector <= 1000 + l.parityLayers * l.layerSectors; sector += l.layerSectors)
             lost.push_back({sector, sector + 1});
         return lost;
     }},
    {"CapacityInScatteredBurstsAndWrongSectors",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         // m - 4 layers' worth in bursts of L / 2 (each costs a codeword at most one sector), and three wrong
         // sectors of one codeword: m - 1 at most.
         const std::uint64_t half = l.layerSectors / 2;
         for (unsigned b = 0; b < 2 * (l.parityLayers - 4); ++b)
             Burst(d, 37 + b * (l.layerSectors * 7 / 2), half);
         d.Corrupt(5 + l.layerSectors * 200);
         d.Corrupt(5 + l.layerSectors * 201, 2047);
         d.Corrupt(5 + l.layerSectors * 202, 0);
         return Whole(l);
     },
     {}},
    {"TheCrcTableLostAndWrongSectorsItVouchesFor",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.CrcFirst(), l.CrcSectors());
         d.Corrupt(3);
         d.Corrupt(600);
         d.Corrupt(l.dataSectors - 1);
         return Whole(l);
     },
     {}},
    {"WrongHeadersTablesAndParity",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         d.Corrupt(l.HeaderSector(), 40);
         d.Corrupt(l.CrcFirst() + 1);
         d.Corrupt(l.ParityFirst() + 7);
         d.Corrupt(l.ParityCrcFirst());
         d.Corrupt(l.LastParityCrcFirst() + 1);
         d.Corrupt(l.LastHeaderSector(), 1000); // its words: its fields still say where everything lies
         return Whole(l);
     },
     {}},
    {"BothCopiesOfTheParitysCrcTableLostAndAWrongParitySector",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         // No CRC vouches for the parity: the parity sector that is wrong is found out by the data it rebuilds.
         Burst(d, l.ParityCrcFirst(), l.ParityCrcSectors());
         Burst(d, l.LastParityCrcFirst(), l.ParityCrcSectors());
         d.Corrupt(*l.SectorOf({l.dataLayers, 500 % l.layerSectors}));
         Burst(d, 500, 30);
         return Whole(l);
     },
     {}},
    {"FirstHeaderLost",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.HeaderSector(), 1);
         return Whole(l);
     },
     {}},
    {"LastHeaderLostFoundAfterTheFileSystem",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.LastHeaderSector(), 1);
         return Whole(l);
     },
     {}},
    // A made-up file system has no volume descriptor to say where it ends: without the size, nothing to go by.
    {"NeitherTheSizeNorAVolumeDescriptor",
     20'000,
     10,
     [](const RecoveryLayout&, MemoryBlockSource&) { return std::optional<std::uint64_t>(); },
     {},
     false},
    {"HeadersAtBothEndsLostFoundAtAParityLayer",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.HeaderSector(), 1);
         Burst(d, l.LastHeaderSector(), 1);
         return Whole(l);
     },
     {}},
    // Every copy of the header, and only they: nothing says where anything lies any more.
    {"EveryHeaderCopyLost",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         for (std::uint64_t sector = 0; sector < l.TotalSectors(); ++sector)
             if (l.IsHeaderSector(sector))
                 Burst(d, sector, 1);
         return Whole(l);
     },
     {},
     false},
    {"ImageCutShort",
     20'000,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, l.TotalSectors() - 40, 40);
         return std::optional<std::uint64_t>(l.TotalSectors() - 40);
     },
     {}},
    {"ShortLastLayerBurstAtItsEnd",
     22'770,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         // P mod L != 0: the last data layer ends inside, and the parity wraps there.
         Burst(d, l.ParityFirst() - 20, 40);
         Burst(d, l.ParityFirst() + l.layerSectors - l.WrapCodeword() - 10, 20);
         return Whole(l);
     },
     {}},
    {"TinyFileSystem",
     3,
     10,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, 1, 1);
         return Whole(l);
     },
     {}},
    {"AFifthOfTheDisc",
     5'000,
     20,
     [](const RecoveryLayout& l, MemoryBlockSource& d) {
         Burst(d, 0, l.parityLayers * l.layerSectors);
         return Whole(l);
     },
     {}},
};

class RecoveryRepairTest : public testing::TestWithParam<Damage> {};

} // namespace

TEST_P(RecoveryRepairTest, RebuildsWhatTheParityAllows) {
    const Damage& damage = GetParam();
    const RecoveryLayout layout = RecoveryLayout::For(damage.sectors, damage.percent).value();
    const std::vector<unsigned char> image = Augmented(NoiseSectors(damage.sectors, 5), layout);
    MemoryBlockSource disc(image);
    const std::optional<std::uint64_t> blocks = damage.damage(layout, disc);
    const std::vector<unsigned char> damaged = disc.Bytes();
    std::uint64_t damagedSectors = disc.Unreadable().size();
    for (std::uint64_t sector = 0; sector < layout.TotalSectors(); ++sector)
        if (std::memcmp(damaged.data() + sector * kSector, image.data() + sector * kSector, kSector) != 0 &&
            !disc.Unreadable().count(sector))
            ++damagedSectors;
    // A disc image cut short.
    if (blocks && *blocks < layout.TotalSectors())
        disc = MemoryBlockSource(std::vector<unsigned char>(damaged.begin(), damaged.begin() + *blocks * kSector));

    TempDir temp;
    const std::string out = temp / "repaired.iso";
    const RepairReport report = RecoveryRepair().Repair(disc, blocks, out);
    if (!damage.found) {
        EXPECT_FALSE(report.found);
        EXPECT_NE(report.error.find("No recovery data was found"), std::string::npos) << report.error;
        EXPECT_FALSE(report.Whole());
        return;
    }
    ASSERT_TRUE(report.found) << report.error;
    ASSERT_TRUE(report.error.empty()) << report.error;
    EXPECT_EQ(report.sectors, layout.TotalSectors());

    const std::string repaired = TempDir::Read(out);
    ASSERT_EQ(repaired.size(), image.size());
    const std::vector<BlockRange> lost = damage.lost ? damage.lost(layout) : std::vector<BlockRange>();
    EXPECT_EQ(report.lostData, lost);
    EXPECT_EQ(report.Whole(), lost.empty());
    std::set<std::uint64_t> lostSectors;
    for (const BlockRange& range : lost)
        for (std::uint64_t sector = range.first; sector < range.end; ++sector)
            lostSectors.insert(sector);
    // Every sector of the file system as it was written, but the lost ones, which are zeros.
    for (std::uint64_t sector = 0; sector < layout.dataSectors; ++sector) {
        const char* got = repaired.data() + sector * kSector;
        if (lostSectors.count(sector))
            ASSERT_EQ(std::string(got, kSector), std::string(kSector, '\0')) << "lost sector " << sector;
        else
            ASSERT_EQ(std::memcmp(got, image.data() + sector * kSector, kSector), 0) << "sector " << sector;
    }
    if (lost.empty()) {
        // Whole: the recovery data too, so that the image can be repaired again.
        EXPECT_EQ(std::memcmp(repaired.data(), image.data(), image.size()), 0);
        EXPECT_EQ(report.repaired, damagedSectors);
        EXPECT_EQ(report.unreadable + report.wrong, damagedSectors);
        EXPECT_EQ(report.lost, 0u);
    } else {
        EXPECT_GT(report.lost, 0u);
        const std::vector<std::string> lines = report.Lines();
        EXPECT_NE(lines.back().find("more damage than the recovery data can repair"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, RecoveryRepairTest, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A repaired image read as a disc: lost sectors cannot be read, rebuilt ones read as written.
TEST(RepairedDisc, ReadsRebuiltSectorsAndRefusesLostOnes) {
    const RecoveryLayout layout = RecoveryLayout::For(4'000, 10).value();
    const std::vector<unsigned char> image = Augmented(NoiseSectors(4'000, 9), layout);
    MemoryBlockSource disc(image);
    // Rebuilt: a short burst. Lost: one sector more of one codeword than the parity holds.
    disc.Fail(100, 110);
    const std::uint64_t lostFirst = 2000;
    for (unsigned j = 0; j <= layout.parityLayers; ++j)
        disc.Fail(lostFirst + j * layout.layerSectors, lostFirst + j * layout.layerSectors + 1);
    TempDir temp;
    RepairReport report;
    auto repaired = RepairedDisc::Repair(disc, layout.TotalSectors(), temp / "r.iso", report);
    ASSERT_TRUE(repaired) << report.error;
    EXPECT_EQ(repaired->Name(), disc.Name());
    EXPECT_TRUE(repaired->Repaired(105));
    EXPECT_FALSE(repaired->Repaired(99));
    EXPECT_TRUE(repaired->Lost(lostFirst));
    EXPECT_FALSE(repaired->Lost(lostFirst + 1));

    std::vector<unsigned char> buffer(64 * kSector);
    std::string error;
    EXPECT_EQ(repaired->Read(90, 30, buffer.data(), error), 30u);
    EXPECT_EQ(std::memcmp(buffer.data(), image.data() + 90 * kSector, 30 * kSector), 0);
    EXPECT_EQ(repaired->Read(static_cast<std::uint32_t>(lostFirst - 5), 10, buffer.data(), error), 5u);
    EXPECT_NE(error.find("block " + std::to_string(lostFirst)), std::string::npos) << error;
    EXPECT_EQ(repaired->Read(static_cast<std::uint32_t>(lostFirst + 1), 10, buffer.data(), error), 10u);
    EXPECT_EQ(std::memcmp(buffer.data(), image.data() + (lostFirst + 1) * kSector, 10 * kSector), 0);

    // The image goes with the disc, unless kept.
    const std::string path = temp / "r.iso";
    repaired.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    MemoryBlockSource blank(std::vector<unsigned char>(100 * kSector));
    EXPECT_FALSE(RepairedDisc::Repair(blank, 100, temp / "none.iso", report));
    EXPECT_FALSE(std::filesystem::exists(temp / "none.iso"));
    EXPECT_FALSE(report.found);
}
