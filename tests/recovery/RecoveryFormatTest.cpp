// The recovery data's format as docs/recovery-format.md describes it: the layout's figures, the header, the CRCs,
// and parity that a decoder written from the document alone (below, with no ISA-L) computes alike.
#include "recovery/RecoveryFixture.h"
#include "recovery/RecoveryLayout.h"
#include "recovery/RecoverySectors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

namespace {

constexpr std::uint64_t kSector = RecoveryLayout::kSectorBytes;

RecoveryLayout LayoutFor(std::uint64_t sectors, unsigned percent, std::uint64_t room = 0) {
    const auto layout = RecoveryLayout::For(sectors, percent, room);
    EXPECT_TRUE(layout.has_value());
    return layout.value_or(RecoveryLayout{});
}

// --- The document's arithmetic, written out again without ISA-L.

// GF(2^8) over x^8 + x^4 + x^3 + x^2 + 1 (0x11D), by logarithms to the base 2.
struct Field {
    std::array<unsigned char, 512> exp{};
    std::array<int, 256> log{};
    Field() {
        int value = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = exp[i + 255] = static_cast<unsigned char>(value);
            log[value] = i;
            value <<= 1;
            if (value & 0x100)
                value ^= 0x11D;
        }
    }
    unsigned char Mul(unsigned char a, unsigned char b) const { return a && b ? exp[log[a] + log[b]] : 0; }
    unsigned char Inv(unsigned char a) const { return exp[255 - log[a]]; }
};

// The CRC-32 of zlib, bit by bit.
std::uint32_t BitwiseCrc32(const unsigned char* data, std::size_t bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < bytes; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

std::uint32_t Le32(const unsigned char* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

std::uint64_t Le64(const unsigned char* at) {
    return std::uint64_t(Le32(at)) | std::uint64_t(Le32(at + 4)) << 32;
}

} // namespace

TEST(RecoveryLayout, TheShareIsNeverBelowThePercentAndTheCodeWithinItsLimits) {
    struct Case {
        std::uint64_t sectors;
        unsigned percent;
        unsigned dataLayers;
        unsigned parityLayers;
    };
    // The least share no less than the percent, with the most layers of that share.
    const Case cases[] = {
        {2'300'000, 10, 230, 23},   {2'300'000, 5, 240, 12}, {2'300'000, 1, 200, 2}, {2'300'000, 33, 100, 33},
        {2'300'000, 100, 127, 127}, {1000, 10, 230, 23},     {100, 10, 100, 10},     {1, 10, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sectors) + " sectors, " + std::to_string(c.percent) + "%");
        const RecoveryLayout layout = LayoutFor(c.sectors, c.percent);
        EXPECT_EQ(layout.dataLayers, c.dataLayers);
        EXPECT_EQ(layout.parityLayers, c.parityLayers);
        EXPECT_TRUE(layout.Valid());
        EXPECT_GE(layout.parityLayers * 100, layout.dataLayers * c.percent);
        EXPECT_LE(layout.dataLayers + layout.parityLayers, 255u);
        EXPECT_GE(layout.layerSectors * layout.dataLayers, layout.ProtectedSectors());
        EXPECT_LT((layout.layerSectors - 1) * layout.dataLayers, layout.ProtectedSectors());
        // The parity, a header copy for each of its layers, its CRC table twice, the last header.
        EXPECT_EQ(layout.TotalSectors(), c.sectors + 1 + (c.sectors + 510) / 511 + layout.ParitySectors() +
                                             layout.parityLayers + 2 * ((layout.ParitySectors() + 510) / 511) + 1);
    }
    EXPECT_FALSE(RecoveryLayout::For(1000, 0));
    EXPECT_FALSE(RecoveryLayout::For(1000, 101));
    EXPECT_FALSE(RecoveryLayout::For(0, 10));
}

TEST(RecoveryLayout, RoomToSpareRaisesTheShareUpToTheWholeData) {
    const RecoveryLayout least = LayoutFor(200'000, 10);
    struct Case {
        std::uint64_t room;
        double atLeast;
        double atMost;
    };
    const Case cases[] = {
        {least.TotalSectors(), 0.10, 0.101},         // no more room than the setting takes
        {least.TotalSectors() + 10'000, 0.14, 0.16}, // a little more
        {2 * least.TotalSectors(), 0.9, 1.0},        // room for about as much again: at most the whole data
        {10 * least.TotalSectors(), 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const RecoveryLayout layout = LayoutFor(200'000, 10, c.room);
        const double share = double(layout.parityLayers) / layout.dataLayers;
        EXPECT_GE(share, c.atLeast);
        EXPECT_LE(share, c.atMost);
        EXPECT_LE(layout.TotalSectors(), std::max(c.room, least.TotalSectors()));
        EXPECT_TRUE(layout.Valid());
    }
}

TEST(RecoveryLayout, DataRoomIsTheMostDataThatFits) {
    for (const std::uint64_t capacity : {std::uint64_t(2'295'104), std::uint64_t(360'000), std::uint64_t(5000)}) {
        for (const unsigned percent : {1u, 10u, 50u}) {
            SCOPED_TRACE(std::to_string(capacity) + " sectors, " + std::to_string(percent) + "%");
            const std::uint64_t room = RecoveryLayout::DataRoom(capacity, percent);
            EXPECT_LE(LayoutFor(room, percent).TotalSectors(), capacity);
            EXPECT_GT(LayoutFor(room + 1, percent).TotalSectors(), capacity);
            EXPECT_GT(room, capacity * 100 / (100 + percent) * 95 / 100);
        }
    }
    EXPECT_EQ(RecoveryLayout::DataRoom(1234, 0), 1234u);
}

TEST(RecoveryLayout, EverySectorOfTheCodeIsOneSymbolAndARunOfLSectorsTakesOneOfEachCodeword) {
    // A short last layer (P mod L != 0), a whole one, and layers of one sector.
    for (const auto& [sectors, percent] :
         {std::pair<std::uint64_t, unsigned>{20'000, 10}, {22'770, 10}, {400, 30}, {3, 10}}) {
        const RecoveryLayout layout = LayoutFor(sectors, percent);
        SCOPED_TRACE("N " + std::to_string(sectors) + " L " + std::to_string(layout.layerSectors) + " P mod L " +
                     std::to_string(layout.WrapCodeword()));
        // The code's sectors: the protected data, then (after the parity's CRC table) the parity, whose layers
        // each start with a header copy.
        const auto coded = [&](std::uint64_t sector) {
            return sector < layout.ProtectedSectors() ||
                   (sector >= layout.ParityFirst() && sector < layout.ParityEnd() &&
                    (sector - layout.ParityFirst()) % (layout.layerSectors + 1) != 0);
        };
        std::set<std::pair<unsigned, std::uint64_t>> seen;
        for (std::uint64_t sector = 0; sector < layout.TotalSectors(); ++sector) {
            const auto symbol = layout.SymbolOf(sector);
            ASSERT_EQ(symbol.has_value(), coded(sector)) << "sector " << sector;
            if (!symbol)
                continue;
            EXPECT_EQ(layout.SectorOf(*symbol), sector);
            EXPECT_TRUE(seen.insert({symbol->layer, symbol->codeword}).second);
        }
        EXPECT_EQ(seen.size(), layout.ProtectedSectors() + layout.ParitySectors());
        std::uint64_t headers = 0;
        for (std::uint64_t sector = 0; sector < layout.TotalSectors(); ++sector)
            headers += layout.IsHeaderSector(sector) ? 1 : 0;
        EXPECT_EQ(headers, layout.parityLayers + 2u);
        // Every run of L consecutive sectors, across layers and into the parity: each codeword once at most.
        for (std::uint64_t start = 0; start + layout.layerSectors <= layout.ParityEnd(); ++start) {
            std::vector<bool> taken(layout.layerSectors, false);
            for (std::uint64_t sector = start; sector < start + layout.layerSectors; ++sector) {
                if (!coded(sector))
                    continue;
                const std::uint64_t codeword = layout.SymbolOf(sector)->codeword;
                ASSERT_FALSE(taken[codeword])
                    << "run from sector " << start << " takes codeword " << codeword << " twice";
                taken[codeword] = true;
            }
        }
    }
}

TEST(RecoveryHeader, ReadsBackWhatWasWrittenAndNothingElse) {
    const RecoveryLayout layout = LayoutFor(12'345, 10);
    std::vector<unsigned char> sector(kSector);
    RecoverySectors::WriteHeader(layout, layout.HeaderSector(), sector.data());
    const auto read = RecoverySectors::ReadHeader(sector.data(), layout.HeaderSector());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dataSectors, layout.dataSectors);
    EXPECT_EQ(read->dataLayers, layout.dataLayers);
    EXPECT_EQ(read->parityLayers, layout.parityLayers);
    EXPECT_EQ(read->layerSectors, layout.layerSectors);
    EXPECT_EQ(read->percent, 10u);
    // The fields where the document puts them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sector.data()), 16), "ORVANEL-RECOVERY");
    EXPECT_EQ(Le32(sector.data() + 16), 1u);
    EXPECT_EQ(Le64(sector.data() + 24), layout.HeaderSector());
    EXPECT_EQ(Le64(sector.data() + 32), 12'345u);
    EXPECT_EQ(Le32(sector.data() + 40), layout.dataLayers);
    EXPECT_EQ(Le32(sector.data() + 44), layout.parityLayers);
    EXPECT_EQ(Le64(sector.data() + 48), layout.layerSectors);
    EXPECT_EQ(Le64(sector.data() + 72), layout.ParityFirst());
    EXPECT_EQ(Le64(sector.data() + 80), layout.ProtectedSectors());
    EXPECT_EQ(Le64(sector.data() + 96), layout.TotalSectors());
    EXPECT_EQ(Le64(sector.data() + 112), layout.ParityEnd());
    // A copy at the start of a parity layer says so too.
    const std::uint64_t third = layout.ParityFirst() + 2 * (layout.layerSectors + 1);
    RecoverySectors::WriteHeader(layout, third, sector.data());
    EXPECT_TRUE(RecoverySectors::ReadHeader(sector.data(), third));
    EXPECT_FALSE(RecoverySectors::ReadHeader(sector.data(), third + 1));
    EXPECT_EQ(Le32(sector.data() + 252), BitwiseCrc32(sector.data(), 252));

    // Elsewhere than it says, or damaged anywhere in its fields: no header.
    EXPECT_FALSE(RecoverySectors::ReadHeader(sector.data(), layout.HeaderSector() + 1));
    for (const std::size_t at : {0, 17, 33, 41, 49, 100, 251, 252}) {
        std::vector<unsigned char> damaged = sector;
        damaged[at] ^= 1;
        EXPECT_FALSE(RecoverySectors::ReadHeader(damaged.data(), layout.HeaderSector())) << "byte " << at;
    }
    // A header whose figures do not follow from each other, with a checksum that fits.
    std::vector<unsigned char> forged = sector;
    forged[48] += 1; // L one more
    const std::uint32_t crc = BitwiseCrc32(forged.data(), 252);
    for (int i = 0; i < 4; ++i)
        forged[252 + i] = static_cast<unsigned char>(crc >> (8 * i));
    EXPECT_FALSE(RecoverySectors::ReadHeader(forged.data(), layout.HeaderSector()));
    // The last copy says where it lies.
    RecoverySectors::WriteHeader(layout, layout.LastHeaderSector(), sector.data());
    EXPECT_TRUE(RecoverySectors::ReadHeader(sector.data(), layout.LastHeaderSector()));
}

TEST(RecoveryCrc, IsZlibsCrc32) {
    const char* check = "123456789";
    EXPECT_EQ(RecoverySectors::Crc32(check, 9), 0xCBF43926u);
    const auto noise = NoiseSectors(1, 3);
    EXPECT_EQ(RecoverySectors::SectorCrc(noise.data()), BitwiseCrc32(noise.data(), kSector));

    std::uint32_t crcs[511];
    for (std::uint32_t i = 0; i < 511; ++i)
        crcs[i] = i * 2654435761u;
    std::vector<unsigned char> sector(kSector);
    RecoverySectors::WriteCrcSector(crcs, 300, sector.data());
    EXPECT_TRUE(RecoverySectors::CrcSectorValid(sector.data()));
    EXPECT_EQ(RecoverySectors::CrcOf(sector.data(), 299), crcs[299]);
    EXPECT_EQ(RecoverySectors::CrcOf(sector.data(), 300), 0u);
    EXPECT_EQ(Le32(sector.data() + 2044), BitwiseCrc32(sector.data(), 2044));
    sector[1000] ^= 4;
    EXPECT_FALSE(RecoverySectors::CrcSectorValid(sector.data()));
    EXPECT_FALSE(RecoverySectors::CrcSectorValid(std::vector<unsigned char>(kSector).data()));
}

// Every sector of the recovery data as the document defines it, computed here byte by byte, against the encoder's.
TEST(RecoveryEncoder, WritesWhatTheDocumentDefines) {
    const struct {
        std::uint64_t sectors;
        std::uint64_t budget;
        std::uint64_t batch;
    } cases[] = {
        {600, 256ull << 20, 32ull << 20},
        {1100, 0, 32ull << 20},             // the parity in a temporary file
        {1100, 256ull << 20, 3 * 5 * 2048}, // three layers of 5 sectors gathered at a time, the last time fewer
        {1100, 256ull << 20, 0},            // each layer's share added as it comes
        {40, 256ull << 20, 32ull << 20},
    };
    for (const auto& [sectors, budget, batch] : cases) {
        SCOPED_TRACE(std::to_string(sectors) + " sectors, batch " + std::to_string(batch));
        const RecoveryLayout layout = LayoutFor(sectors, 10);
        const std::vector<unsigned char> data = NoiseSectors(sectors, 11);
        const std::vector<unsigned char> image = Augmented(data, layout, budget, batch);
        ASSERT_EQ(image.size(), layout.TotalSectors() * kSector);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin()));
        const auto at = [&](std::uint64_t sector) { return image.data() + sector * kSector; };

        const std::uint64_t N = sectors;
        const std::uint64_t k = layout.dataLayers, m = layout.parityLayers, L = layout.layerSectors;
        const std::uint64_t C = (N + 510) / 511, P = N + 1 + C, Q = (m * L + 510) / 511, R = P + Q;
        EXPECT_TRUE(RecoverySectors::ReadHeader(at(N), N));
        EXPECT_TRUE(RecoverySectors::ReadHeader(at(layout.TotalSectors() - 1), layout.TotalSectors() - 1));
        // The CRC table: CRC i of table sector i / 511, at entry i mod 511.
        for (std::uint64_t s = 0; s < N; ++s)
            ASSERT_EQ(Le32(at(N + 1 + s / 511) + 4 * (s % 511)), BitwiseCrc32(at(s), kSector)) << "sector " << s;
        // Parity layer j at codeword i lies at R + j (L + 1) + 1 + ((i - P) mod L), after the layer's header copy
        // at R + j (L + 1), and is the sum over the data layers d of 1 / ((k + j) xor d) times data sector d L + i
        // (zeros past P).
        const Field field;
        std::vector<unsigned char> expected(kSector);
        for (std::uint64_t j = 0; j < m; ++j)
            for (std::uint64_t i = 0; i < L; ++i) {
                std::fill(expected.begin(), expected.end(), 0);
                for (std::uint64_t d = 0; d < k; ++d) {
                    if (d * L + i >= P)
                        continue;
                    const unsigned char c = field.Inv(static_cast<unsigned char>((k + j) ^ d));
                    const unsigned char* source = at(d * L + i);
                    for (std::size_t b = 0; b < kSector; ++b)
                        expected[b] ^= field.Mul(c, source[b]);
                }
                EXPECT_TRUE(RecoverySectors::ReadHeader(at(R + j * (L + 1)), R + j * (L + 1)));
                const std::uint64_t sector = R + j * (L + 1) + 1 + (i + L - P % L) % L;
                ASSERT_EQ(std::memcmp(at(sector), expected.data(), kSector), 0) << "layer " << j << ", codeword " << i;
            }
        // The parity's CRC table, in disc order without the header copies, before the parity and after it.
        for (const std::uint64_t table : {P, R + m * (L + 1)})
            for (std::uint64_t t = 0; t < m * L; ++t)
                ASSERT_EQ(Le32(at(table + t / 511) + 4 * (t % 511)),
                          BitwiseCrc32(at(R + t / L * (L + 1) + 1 + t % L), kSector));
        EXPECT_EQ(layout.TotalSectors(), R + m * (L + 1) + Q + 1);
    }
}
