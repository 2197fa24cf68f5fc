/*
 * Builds the text of RECOVERY.TXT: fixed explanation, a table of the layout's figures, and a fixed
 * account of the format, every line ending in CR LF. Each figure is printed right-aligned in 12
 * columns whatever its value, so as long as figures stay within 12 digits, the text has the same
 * length for every layout. Bytes relies on that, measuring the text of one sample layout once and
 * answering with that size for all.
 */
#include "recovery/RecoveryText.h"

#include <cstdio>

namespace RecoveryText {

namespace {

// A number right-aligned in 12 columns: up to 999,999,999,999 sectors, far beyond any disc.
std::string N(std::uint64_t value) {
    // 32 bytes hold the 20 digits of the largest 64-bit value and the NUL, so snprintf never cuts
    // a number short.
    char text[32];
    std::snprintf(text, sizeof text, "%12llu", static_cast<unsigned long long>(value));
    return text;
}

// The last sector of a run of `count` from `first`: Last(100, 3) gives 102. An empty run prints
// `first` itself, so Last(0, 0) gives 0 rather than wrapping below zero.
std::string Last(std::uint64_t first, std::uint64_t count) {
    return N(count ? first + count - 1 : first);
}

} // namespace

std::string For(const RecoveryLayout& layout) {
    const RecoveryLayout& l = layout;
    // Every label is padded to the same column, so each line's length is fixed and only the
    // figures' digits vary within their 12 columns.
    std::string text;
    text += "RECOVERY.TXT: the recovery data of this disc\r\n"
            "============================================\r\n"
            "\r\n"
            "Besides your files, this disc carries recovery data: Reed-Solomon error correction\r\n"
            "data that Orvanel wrote after the disc's file system, in the same track. Programs\r\n"
            "that read the disc's files do not see it. When sectors of the disc can no longer be\r\n"
            "read (a scratch, or an ageing disc whose outer edge fades first), the recovery data\r\n"
            "rebuilds them, and with them every file, as long as the damage is within what the\r\n"
            "recovery data can repair: up to as many sectors as it has parity sectors, in runs\r\n"
            "of any length.\r\n"
            "\r\n"
            "To repair a damaged disc\r\n"
            "------------------------\r\n"
            "\r\n"
            "With Orvanel:   orvanel --repair /dev/sr0 repaired.iso\r\n"
            "(or a disc image instead of /dev/sr0). It reads every sector it can, rebuilds the\r\n"
            "others, writes the whole disc into the image file repaired.iso, and says how many\r\n"
            "sectors it read, repaired and could not rebuild. Open repaired.iso as a disc (mount\r\n"
            "it, or in any program that reads ISO images) and copy your photographs from it;\r\n"
            "`sha256sum -c SHA256SUMS` in it checks every file.\r\n"
            "\r\n"
            "Without Orvanel: the format is open and plain, described in full in Orvanel's\r\n"
            "docs/recovery-format.md. The figures below and a header copy on the disc are all a\r\n"
            "decoder needs.\r\n"
            "\r\n"
            "The figures of this disc\r\n"
            "------------------------\r\n"
            "\r\n"
            "Sectors of 2048 bytes, counted from 0.\r\n"
            "\r\n";
    // N sectors counted from 0 end at N - 1: for N = 1000 the line reads 0 to 999.
    text += "  File system (ISO 9660), N sectors:   " + N(0) + " to " + Last(0, l.dataSectors) + "\r\n";
    text += "  Header, first copy:                  " + N(l.HeaderSector()) + "\r\n";
    text += "  CRC table of the file system, C:     " + N(l.CrcFirst()) + " to " + Last(l.CrcFirst(), l.CrcSectors()) +
            "\r\n";
    text += "  CRC table of the parity, Q:          " + N(l.ParityCrcFirst()) + " to " +
            Last(l.ParityCrcFirst(), l.ParityCrcSectors()) + "\r\n";
    // ParityEnd is one past the last parity sector, hence the minus one rather than Last.
    text += "  Parity, m layers of 1 + L sectors:   " + N(l.ParityFirst()) + " to " + N(l.ParityEnd() - 1) + "\r\n";
    text += "  CRC table of the parity again:       " + N(l.LastParityCrcFirst()) + " to " +
            Last(l.LastParityCrcFirst(), l.ParityCrcSectors()) + "\r\n";
    text += "  Header, last copy:                   " + N(l.LastHeaderSector()) + "\r\n";
    text += "  Sectors in all, T:                   " + N(l.TotalSectors()) + "\r\n";
    // Two figures on one line, each still 12 columns wide, keep this line's length fixed too.
    text += "  Data layers k, parity layers m:      " + N(l.dataLayers) + "  and " + N(l.parityLayers) + "\r\n";
    text += "  Layer length L:                      " + N(l.layerSectors) + "\r\n";
    // Holds no figures, so it adds the same number of bytes to every text.
    text += "\r\n"
            "The protected data are the first P = N + 1 + C sectors (the file system, the first\r\n"
            "header copy, the CRC table), cut into k data layers of L sectors; sectors past P\r\n"
            "count as zeros. Codeword i (0 <= i < L) is sector i of every data layer and of every\r\n"
            "parity layer, byte by byte: a Reed-Solomon code over GF(2^8) with the polynomial\r\n"
            "x^8 + x^4 + x^3 + x^2 + 1 (0x11D), where parity layer j (0 <= j < m) holds the sum\r\n"
            "over the data layers d of (1 / ((k + j) XOR d)) times data layer d. Parity layer j's\r\n"
            "sector of codeword i lies at sector R + j*(L+1) + 1 + ((i - P) mod L), R being where\r\n"
            "the parity starts; a header copy starts each parity layer, at R + j*(L+1). Any k\r\n"
            "sectors of a codeword give back the others.\r\n"
            "\r\n"
            "Each CRC table sector holds 511 CRC-32 values (zlib's crc32, little-endian), one for\r\n"
            "each sector in order (the file system's, or the parity's, its header copies left out),\r\n"
            "and in its last 4 bytes the CRC-32 of its first 2044. A header copy starts with\r\n"
            "ORVANEL-RECOVERY and holds these figures too; its bytes 252 to 255 are the CRC-32 of\r\n"
            "bytes 0 to 251.\r\n";
    return text;
}

// Measured once from one sample layout, in a function-local static that C++ initialises once even
// across threads; because widths are fixed, that size is every layout's.
std::size_t Bytes() {
    static const std::size_t bytes = For(RecoveryLayout::For(1, 10).value()).size();
    return bytes;
}

} // namespace RecoveryText
