#include "photoindex/core/BmpHeader.h"

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kVersion3 = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The size of the info header; 0 when `start` is no BMP or too short to hold one.
std::uint32_t InfoHeaderSize(std::string_view start) {
    if (start.size() < kFileHeader + kVersion3 || start[0] != 'B' || start[1] != 'M')
        return 0;
    const std::uint32_t size = Read32(start, kFileHeader);
    return size >= kVersion3 ? size : 0;
}

bool IsLaterVersion(std::uint32_t infoHeaderSize) {
    return infoHeaderSize == 52 || infoHeaderSize == 56 || infoHeaderSize == 108 || infoHeaderSize == 124;
}

// Where, in run-length encoded `pixels`, the end-of-line that stands right before the end-of-bitmap starts; npos
// when the last line does not end so, or the data is damaged.
std::size_t EndOfLineBeforeEnd(std::string_view pixels, bool fourBits) {
    std::size_t lastEndOfLine = std::string_view::npos;
    for (std::size_t at = 0; at + 1 < pixels.size();) {
        const auto count = static_cast<unsigned char>(pixels[at]);
        const auto value = static_cast<unsigned char>(pixels[at + 1]);
        if (count > 0) { // a run of one value
            at += 2;
            lastEndOfLine = std::string_view::npos;
        } else if (value == 0) { // end of line
            lastEndOfLine = at;
            at += 2;
        } else if (value == 1) { // end of bitmap
            return lastEndOfLine;
        } else if (value == 2) { // move by a distance
            at += 4;
            lastEndOfLine = std::string_view::npos;
        } else { // `value` pixels as they are, padded to a whole number of 16-bit words
            const std::size_t bytes = fourBits ? (value + 1u) / 2 : value;
            at += 2 + bytes + bytes % 2;
            lastEndOfLine = std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

} // namespace

namespace BmpHeader {

bool MayNeedRewrite(std::string_view start) {
    const std::uint32_t infoSize = InfoHeaderSize(start);
    if (infoSize == 0)
        return false;
    const std::uint32_t compression = Read32(start, 30);
    return IsLaterVersion(infoSize) || compression == kRle8 || compression == kRle4;
}

bool Size(std::string_view start, std::uint32_t& width, std::uint32_t& height) {
    if (InfoHeaderSize(start) == 0)
        return false;
    const auto w = static_cast<std::int32_t>(Read32(start, 18));
    const auto h = static_cast<std::int32_t>(Read32(start, 22)); // negative: stored top row first
    if (w <= 0 || h == 0 || h == INT32_MIN)
        return false;
    width = std::uint32_t(w);
    height = std::uint32_t(h < 0 ? -h : h);
    return true;
}

std::optional<std::string> ForImageLibrary(std::string_view bmp) {
    const std::uint32_t infoSize = InfoHeaderSize(bmp);
    if (infoSize == 0)
        return std::nullopt;
    const std::size_t pixelsAt = Read32(bmp, 10);
    const std::size_t paletteAt = kFileHeader + infoSize;
    if (bmp.size() < paletteAt || pixelsAt < paletteAt || pixelsAt > bmp.size())
        return std::nullopt;
    const std::uint16_t bitsPerPixel = Read16(bmp, 28);
    std::uint32_t compression = Read32(bmp, 30);
    if (compression > kBitFields) // a JPEG or PNG inside a BMP: no reader of version 3 takes it
        return std::nullopt;

    std::string_view pixels = bmp.substr(pixelsAt);
    std::size_t cut = std::string_view::npos;
    if (compression == kRle8 || compression == kRle4) {
        if (const std::uint32_t size = Read32(bmp, 34); size > 0 && size < pixels.size())
            pixels = pixels.substr(0, size);
        cut = EndOfLineBeforeEnd(pixels, compression == kRle4);
    }
    if (!IsLaterVersion(infoSize) && cut == std::string_view::npos)
        return std::nullopt;

    std::size_t colours = Read32(bmp, 46);
    if (colours == 0 && bitsPerPixel <= 8)
        colours = std::size_t(1) << bitsPerPixel;
    if (bitsPerPixel > 8)
        colours = 0; // a palette beside true colour only suggests colours for old screens
    if (paletteAt + colours * 4 > pixelsAt)
        return std::nullopt;

    std::string masks;
    if (compression == kBitFields && infoSize > kVersion3) {
        const std::uint32_t red = Read32(bmp, 54);
        const std::uint32_t green = Read32(bmp, 58);
        const std::uint32_t blue = Read32(bmp, 62);
        if (bitsPerPixel == 32 && red == 0x00FF0000 && green == 0x0000FF00 && blue == 0x000000FF)
            compression = kRgb; // the usual layout of 32-bit pixels, with or without alpha in the fourth byte
        else
            masks = std::string(bmp.substr(54, 12));
    } else if (compression == kBitFields) {
        masks = std::string(bmp.substr(paletteAt, 12)); // a version 3 header keeps its masks behind it
        if (paletteAt + 12 > pixelsAt)
            return std::nullopt;
    }

    std::string out;
    out.reserve(kFileHeader + kVersion3 + masks.size() + colours * 4 + pixels.size());
    out.append(bmp.substr(0, kFileHeader));
    out.append(bmp.substr(kFileHeader, kVersion3));
    out += masks;
    out.append(bmp.substr(paletteAt + (infoSize == kVersion3 ? masks.size() : 0), colours * 4));
    const std::size_t newPixelsAt = out.size();
    if (cut == std::string_view::npos) {
        out.append(pixels);
    } else {
        out.append(pixels.substr(0, cut));
        out.append(pixels.substr(cut + 2)); // from the end-of-bitmap on
        Put32(out, 34, std::uint32_t(pixels.size() - 2));
    }
    Put32(out, 2, std::uint32_t(out.size()));
    Put32(out, 10, std::uint32_t(newPixelsAt));
    Put32(out, kFileHeader, kVersion3);
    Put32(out, 30, compression);
    return out;
}

} // namespace BmpHeader
