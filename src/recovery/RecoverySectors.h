#pragma once

#include "recovery/RecoveryLayout.h"

#include <cstdint>
#include <optional>
#include <string>

// The sectors of the recovery data besides the parity: the header and the CRC tables (docs/recovery-format.md).
namespace RecoverySectors {

// "ORVANEL-RECOVERY": the first 16 bytes of every header copy.
inline constexpr char kMagic[16] = {'O', 'R', 'V', 'A', 'N', 'E', 'L', '-', 'R', 'E', 'C', 'O', 'V', 'E', 'R', 'Y'};
inline constexpr std::uint32_t kVersion = 1;
// The header's fields fill its first 256 bytes, the last four of them the CRC-32 of the 252 before; plain words for
// a person looking at the sector follow.
inline constexpr std::uint32_t kHeaderFieldBytes = 256;
// GF(2^8)'s polynomial, x^8 + x^4 + x^3 + x^2 + 1.
inline constexpr std::uint32_t kFieldPolynomial = 0x11D;

// The CRC-32 of gzip and zlib (polynomial 0xEDB88320 reflected, start and end inverted): crc32(0, data, bytes).
std::uint32_t Crc32(const void* data, std::size_t bytes);
// The CRC-32 of a whole sector.
inline std::uint32_t SectorCrc(const void* sector) {
    return Crc32(sector, RecoveryLayout::kSectorBytes);
}

// Writes the header copy that lies at `at` (one of the layout's IsHeaderSector) into `sector`.
void WriteHeader(const RecoveryLayout& layout, std::uint64_t at, unsigned char* sector);
// What a header copy read from sector `at` says: none when it is no header, is damaged, describes no valid layout
// or says it lies elsewhere (a header inside a file of the disc, or a sector a drive misplaced).
std::optional<RecoveryLayout> ReadHeader(const unsigned char* sector, std::uint64_t at);
// Whether `sector` starts like a header (its magic), damaged or not.
bool LooksLikeHeader(const unsigned char* sector);

// A sector of a CRC table: `count` (at most 511) values from `crcs`, the rest zeros, and its own check.
void WriteCrcSector(const std::uint32_t* crcs, std::size_t count, unsigned char* sector);
// Whether a CRC table sector is whole (its own check matches).
bool CrcSectorValid(const unsigned char* sector);
// Value `index` (0 to 510) of a CRC table sector.
std::uint32_t CrcOf(const unsigned char* sector, std::size_t index);

} // namespace RecoverySectors
