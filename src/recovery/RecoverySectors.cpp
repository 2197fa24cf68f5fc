/*
 * Writes and reads the recovery data's sectors other than the parity: header copies and CRC table
 * sectors. WriteHeader puts each layout figure at a fixed little-endian offset, seals bytes 0 to
 * 251 with a CRC-32 at byte 252, and adds readable words from byte 256. ReadHeader accepts a copy
 * only when its magic, checksum, constants and recorded position agree and every derived figure
 * equals what the layout recomputes from the five stored ones. A CRC table sector holds
 * kCrcsPerSector values followed by a CRC-32 of them, which CrcSectorValid tests before CrcOf's
 * values are worth using.
 */
#include "recovery/RecoverySectors.h"

#include <isa-l/crc.h>

#include <cstring>

namespace RecoverySectors {

namespace {

// The fields of a header, at their byte offsets; numbers little-endian.
enum Field : std::size_t {
    // The u64 at 112 ends at byte 120; bytes 120 to 251 are left zero by WriteHeader's memset and
    // still fall under the checksum at 252.
    kMagicAt = 0,                // 16 bytes
    kVersionAt = 16,             // u32
    kSectorBytesAt = 20,         // u32, 2048
    kThisCopyAt = 24,            // u64: the sector this copy lies at
    kDataSectorsAt = 32,         // u64: N
    kDataLayersAt = 40,          // u32: k
    kParityLayersAt = 44,        // u32: m
    kLayerSectorsAt = 48,        // u64: L
    kCrcFirstAt = 56,            // u64
    kCrcSectorsAt = 64,          // u64: C
    kParityFirstAt = 72,         // u64: R = P + Q, where the parity layers start
    kParityCrcFirstAt = 80,      // u64: P, the parity's CRC table before the parity
    kParityCrcSectorsAt = 88,    // u64: Q
    kTotalSectorsAt = 96,        // u64: T
    kPercentAt = 104,            // u32
    kPolynomialAt = 108,         // u32, 0x11D
    // Sits after the u32 fields at 104 and 108, out of step with the other u64 figures.
    kLastParityCrcFirstAt = 112, // u64: R + m * (L + 1), the parity's CRC table after the parity
    kChecksumAt = 252,           // u32: CRC-32 of bytes 0 to 251
};

// Copied in from kHeaderFieldBytes on, outside the 252 checked bytes, so ReadHeader never looks at
// it; 256 plus its length must stay within the 2048-byte sector.
constexpr const char* kWords =
    "This sector is a header of Orvanel's recovery data: Reed-Solomon parity over GF(2^8) that rebuilds "
    "sectors of this disc that can no longer be read. The file RECOVERY.TXT on the disc tells how to repair it "
    "(orvanel --repair); docs/recovery-format.md of Orvanel describes the format.\n";

// Least significant byte first: 0x11D is written as the bytes 1D 01 00 00.
void Put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void Put64(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Walks from the top byte down, shifting left each time, so the bytes 1D 01 00 00 give back 0x11D,
// undoing Put32.
std::uint32_t Get32(const unsigned char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

std::uint64_t Get64(const unsigned char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

} // namespace

// A starting value of 0 gives the CRC of these bytes alone; headers, CRC table sectors and whole
// sectors are all checked with it.
std::uint32_t Crc32(const void* data, std::size_t bytes) {
    return crc32_gzip_refl(0, static_cast<const unsigned char*>(data), bytes);
}

void WriteHeader(const RecoveryLayout& layout, std::uint64_t at, unsigned char* sector) {
    // Clearing the sector first makes the unused field bytes and everything after the words zeros,
    // so the same layout and position always give the same sector.
    std::memset(sector, 0, RecoveryLayout::kSectorBytes);
    std::memcpy(sector + kMagicAt, kMagic, sizeof kMagic);
    Put32(sector + kVersionAt, kVersion);
    Put32(sector + kSectorBytesAt, RecoveryLayout::kSectorBytes);
    Put64(sector + kThisCopyAt, at);
    Put64(sector + kDataSectorsAt, layout.dataSectors);
    Put32(sector + kDataLayersAt, layout.dataLayers);
    Put32(sector + kParityLayersAt, layout.parityLayers);
    Put64(sector + kLayerSectorsAt, layout.layerSectors);
    Put64(sector + kCrcFirstAt, layout.CrcFirst());
    Put64(sector + kCrcSectorsAt, layout.CrcSectors());
    Put64(sector + kParityFirstAt, layout.ParityFirst());
    Put64(sector + kParityCrcFirstAt, layout.ParityCrcFirst());
    Put64(sector + kParityCrcSectorsAt, layout.ParityCrcSectors());
    Put64(sector + kLastParityCrcFirstAt, layout.LastParityCrcFirst());
    Put64(sector + kTotalSectorsAt, layout.TotalSectors());
    Put32(sector + kPercentAt, layout.percent);
    Put32(sector + kPolynomialAt, kFieldPolynomial);
    // Computed after every field is in place, so it covers all of them; the words copied next lie
    // past byte 255 and do not change it.
    Put32(sector + kChecksumAt, Crc32(sector, kChecksumAt));
    // strlen leaves out the terminating NUL; the byte after the words is already zero from the
    // memset.
    std::memcpy(sector + kHeaderFieldBytes, kWords, std::strlen(kWords));
}

bool LooksLikeHeader(const unsigned char* sector) {
    return std::memcmp(sector, kMagic, sizeof kMagic) == 0;
}

// Cheap constant tests and the checksum come first; a copy whose recorded position is not `at` is
// refused even when otherwise whole.
std::optional<RecoveryLayout> ReadHeader(const unsigned char* sector, std::uint64_t at) {
    if (!LooksLikeHeader(sector) || Get32(sector + kChecksumAt) != Crc32(sector, kChecksumAt) ||
        Get32(sector + kVersionAt) != kVersion || Get32(sector + kSectorBytesAt) != RecoveryLayout::kSectorBytes ||
        Get32(sector + kPolynomialAt) != kFieldPolynomial || Get64(sector + kThisCopyAt) != at)
        return std::nullopt;
    // Only the five independent figures are taken from the sector; every other one is recomputed
    // by the layout and compared with what the sector says.
    RecoveryLayout layout;
    layout.dataSectors = Get64(sector + kDataSectorsAt);
    layout.dataLayers = Get32(sector + kDataLayersAt);
    layout.parityLayers = Get32(sector + kParityLayersAt);
    layout.layerSectors = Get64(sector + kLayerSectorsAt);
    layout.percent = Get32(sector + kPercentAt);
    // The figures that follow from the others must be the ones that do.
    if (layout.dataLayers > RecoveryLayout::kMaxLayers || layout.parityLayers > RecoveryLayout::kMaxLayers ||
        layout.dataSectors > (std::uint64_t(1) << 40) || !layout.Valid() ||
        Get64(sector + kCrcFirstAt) != layout.CrcFirst() || Get64(sector + kCrcSectorsAt) != layout.CrcSectors() ||
        Get64(sector + kParityFirstAt) != layout.ParityFirst() ||
        Get64(sector + kParityCrcFirstAt) != layout.ParityCrcFirst() ||
        Get64(sector + kParityCrcSectorsAt) != layout.ParityCrcSectors() ||
        Get64(sector + kLastParityCrcFirstAt) != layout.LastParityCrcFirst() ||
        Get64(sector + kTotalSectorsAt) != layout.TotalSectors() || !layout.IsHeaderSector(at))
        return std::nullopt;
    return layout;
}

// Values past kCrcsPerSector are ignored, and unused slots stay zero; with count 0 the sector is
// all zero slots and the check of those zeros.
void WriteCrcSector(const std::uint32_t* crcs, std::size_t count, unsigned char* sector) {
    std::memset(sector, 0, RecoveryLayout::kSectorBytes);
    for (std::size_t i = 0; i < count && i < RecoveryLayout::kCrcsPerSector; ++i)
        Put32(sector + 4 * i, crcs[i]);
    // The check covers every slot, used or not, and sits right after the last one.
    const std::size_t checked = 4 * RecoveryLayout::kCrcsPerSector;
    Put32(sector + checked, Crc32(sector, checked));
}

bool CrcSectorValid(const unsigned char* sector) {
    const std::size_t checked = 4 * RecoveryLayout::kCrcsPerSector;
    return Get32(sector + checked) == Crc32(sector, checked);
}

// Reads no bounds: `index` must be below kCrcsPerSector, as the slot at kCrcsPerSector is the
// sector's own check.
std::uint32_t CrcOf(const unsigned char* sector, std::size_t index) {
    return Get32(sector + 4 * index);
}

} // namespace RecoverySectors
