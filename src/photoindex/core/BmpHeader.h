#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// BMP files that the image library refuses although they are whole, rewritten in memory into a form it reads:
// - a later info header than version 3: version 2 to 5 (52, 56, 108 or 124 bytes; ImageMagick writes version 5 by
//   default, version 4 for grey pictures) becomes the version 3 header (40 bytes) that every reader takes: the
//   pixels, the palette and the colour masks stay as they are; what only the later versions hold (colour space,
//   gamma, colour profile) is left out;
// - run-length encoded pixels whose last line ends with an end-of-line just before the end-of-bitmap (as ImageMagick
//   writes them) lose that last end-of-line, which the library takes for a line too many.
namespace BmpHeader {

// The size of the file header and the longest info header together: enough of a file to tell these apart.
inline constexpr std::size_t kLongestStart = 14 + 124;

// Whether `start`, the beginning of a file, is a BMP that ForImageLibrary may have to rewrite (a later header, or
// run-length encoded pixels).
bool MayNeedRewrite(std::string_view start);
// The picture's size as the info header of a BMP (version 3 or later) gives it; false when `start` holds none.
bool Size(std::string_view start, std::uint32_t& width, std::uint32_t& height);
// The whole file `bmp` rewritten as said above; nothing when it needs no rewrite, or when a rewrite would not help
// (no BMP, damaged, a JPEG or PNG inside).
std::optional<std::string> ForImageLibrary(std::string_view bmp);

} // namespace BmpHeader
