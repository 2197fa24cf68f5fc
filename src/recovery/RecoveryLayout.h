#pragma once

#include <cstdint>
#include <optional>

// Where the recovery data of a disc lies, and how its Reed-Solomon code is laid across the disc
// (docs/recovery-format.md describes it for readers without Orvanel). All figures are sectors of 2048 bytes,
// counted from the disc's (or image's) first sector, 0.
//
//   [0, N)                 the file system (the ISO 9660 image, as libisofs makes it)
//   N                      the header (its first copy)
//   [N + 1, N + 1 + C)     the CRC table: the CRC-32 of every sector of the file system, 511 to a sector
//   [P, P + Q)             the parity's CRC table, 511 to a sector             (P = N + 1 + C)
//   [R, R + m * (L + 1))   the parity: m parity layers, each a header copy and L sectors of parity (R = P + Q)
//   [R + m * (L + 1), + Q) the parity's CRC table again
//   T - 1                  the header again, the track's last sector
//
// The P sectors before the parity's CRC table are the protected data, cut into k data layers of L sectors each
// (L = P / k rounded up; the last layer may be shorter, the missing sectors counting as zeros). Codeword i
// (0 <= i < L) is sector i of every data layer and of every parity layer: a run of up to L consecutive sectors
// anywhere from the first sector to the parity's last takes at most one sector of each codeword, and m * L
// consecutive sectors at most m. Parity layer j's sectors start at codeword P mod L and wrap around, so that this
// holds across the end of the data too. The parity's CRC table lies twice, before the parity and after it: damage
// at the disc's outer edge, where it starts, leaves the first copy. And a header copy starts every parity layer:
// damage that the parity can repair never takes all of them.
struct RecoveryLayout {
    static constexpr std::uint32_t kSectorBytes = 2048;
    // Data and parity layers together: the code's symbols are bytes, GF(2^8).
    static constexpr unsigned kMaxLayers = 255;
    // CRC-32 values in a CRC table sector; its last four bytes are the CRC-32 of the first 2044.
    static constexpr std::uint32_t kCrcsPerSector = 511;
    // The most recovery data a disc gets, in percent of its protected data, also when the disc has room for more.
    static constexpr unsigned kMaxPercent = 100;

    // N: sectors of the file system.
    std::uint64_t dataSectors = 0;
    // k and m.
    unsigned dataLayers = 0;
    unsigned parityLayers = 0;
    // L.
    std::uint64_t layerSectors = 0;
    // The share asked for (RecoveryPercent); the parity is never less, but may be more.
    unsigned percent = 0;

    std::uint64_t HeaderSector() const { return dataSectors; }
    std::uint64_t CrcFirst() const { return dataSectors + 1; }
    std::uint64_t CrcSectors() const { return (dataSectors + kCrcsPerSector - 1) / kCrcsPerSector; }
    // P: the file system, the first header copy and the CRC table.
    std::uint64_t ProtectedSectors() const { return CrcFirst() + CrcSectors(); }
    // The parity's own sectors, m * L (the header copies between its layers aside).
    std::uint64_t ParitySectors() const { return static_cast<std::uint64_t>(parityLayers) * layerSectors; }
    std::uint64_t ParityCrcSectors() const { return (ParitySectors() + kCrcsPerSector - 1) / kCrcsPerSector; }
    // The parity's CRC table before the parity, and again after it.
    std::uint64_t ParityCrcFirst() const { return ProtectedSectors(); }
    // R, where the parity layers start, each with its header copy; and where they end.
    std::uint64_t ParityFirst() const { return ParityCrcFirst() + ParityCrcSectors(); }
    std::uint64_t ParityEnd() const { return ParityFirst() + parityLayers * (layerSectors + 1); }
    // The sector of the parity's sector `index` (0 to m * L - 1) in disc order, and the other way: the parity's
    // CRC tables hold their CRCs in that order. None for a sector that is not the parity's.
    std::uint64_t ParitySector(std::uint64_t index) const {
        return ParityFirst() + index / layerSectors * (layerSectors + 1) + 1 + index % layerSectors;
    }
    std::optional<std::uint64_t> ParityIndex(std::uint64_t sector) const;
    // Whether a header copy lies at `sector`: after the file system, at the start of each parity layer, last.
    bool IsHeaderSector(std::uint64_t sector) const;
    std::uint64_t LastParityCrcFirst() const { return ParityEnd(); }
    std::uint64_t LastHeaderSector() const { return LastParityCrcFirst() + ParityCrcSectors(); }
    // T: every sector of the image, recovery data included.
    std::uint64_t TotalSectors() const { return LastHeaderSector() + 1; }
    // Sectors the recovery data adds to the file system's.
    std::uint64_t AddedSectors() const { return TotalSectors() - dataSectors; }

    // One symbol of the code: a sector of a layer (data layers 0 to k - 1, then the parity layers) at a codeword.
    struct Symbol {
        unsigned layer = 0;
        std::uint64_t codeword = 0;
        bool operator==(const Symbol&) const = default;
    };
    // The sector that holds `symbol`; none for the sectors a short last data layer lacks (zeros).
    std::optional<std::uint64_t> SectorOf(Symbol symbol) const;
    // The symbol a sector holds; none for the sectors outside the code (the CRC tables of the parity, the last
    // header copy).
    std::optional<Symbol> SymbolOf(std::uint64_t sector) const;
    // Whether a sector is one of the parity's CRC table's, in either copy.
    bool InParityCrcTable(std::uint64_t sector) const {
        return (sector >= ParityCrcFirst() && sector < ParityFirst()) ||
               (sector >= LastParityCrcFirst() && sector < LastHeaderSector());
    }
    // The codeword where the protected data ends inside a layer and parity layers wrap around: P mod L. Runs of
    // codewords that do not cross it lie on consecutive sectors in every layer.
    std::uint64_t WrapCodeword() const { return layerSectors ? ProtectedSectors() % layerSectors : 0; }

    // Whether the figures make a layout: layers within the code's limits, L as the protected data needs.
    bool Valid() const;

    // The layout for `dataSectors` of file system and `percent` of recovery data (1 to kMaxPercent): the fewest
    // parity layers per data layer that are no less than the percent, and the most layers of that share. With
    // `roomSectors` above what that layout takes (a medium's free space), the share grows, up to kMaxPercent, as
    // far as the room allows. None when percent is 0 or above kMaxPercent, or there is no data.
    static std::optional<RecoveryLayout> For(std::uint64_t dataSectors, unsigned percent,
                                             std::uint64_t roomSectors = 0);
    // The most sectors of file system that fit in `capacitySectors` with `percent` of recovery data (all of them
    // for percent 0).
    static std::uint64_t DataRoom(std::uint64_t capacitySectors, unsigned percent);
};
