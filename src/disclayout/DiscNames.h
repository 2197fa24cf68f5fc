#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The names of files and folders on a disc Orvanel writes. A disc carries two trees of names: ISO 9660 with Rock
// Ridge (what Linux and macOS read; it keeps a name's bytes, up to 255 of them) and Joliet (what Windows reads; it
// keeps at most 103 UTF-16 characters of a name, turns bytes that are not UTF-8 and the characters it forbids into
// "_", and Windows compares its names without regard to case). A name that both trees hold alike reads the same on
// every computer, and a link to it (the photo index's) works everywhere. docs/disc-layout.md describes the rule for
// readers of a disc.
namespace DiscNames {

// The UTF-16 code units Joliet keeps of a name (libisofs with its long-names option): a longer name is cut.
inline constexpr std::size_t kMaxUnits = 103;
// The bytes Rock Ridge keeps of a name.
inline constexpr std::size_t kMaxBytes = 255;
// A file's extension that a replacement name keeps: "." and up to this many ASCII letters and digits.
inline constexpr std::size_t kMaxExtension = 10;

enum class Kind { File, Folder };

// Whether every tree of a disc holds `name` as it is and Windows can open it by that name: valid UTF-8 of at most
// kMaxUnits UTF-16 code units (and kMaxBytes bytes); no control character (below U+0020) and none of
// " * / : ; < > ? \ | (Joliet forbids * / : ; ? \, Windows cannot open names with " < > |); not ending with "." or
// " " (Windows drops them); not "." or ".."; not a name Windows keeps for a device (CON, PRN, AUX, NUL, COM0 to
// COM9, LPT0 to LPT9, in any case, alone or before a ".").
bool Holds(std::string_view name);

// The name a file or folder gets on the disc in place of `name` (one that no tree would hold alike, or one that
// would meet another name in its folder): what of `name` is valid UTF-8 with "_" for every byte that is not and
// for every forbidden character, cut at a character boundary so that the whole fits, then "~" and eight lower-case
// hex digits of the 32-bit FNV-1a hash of `name`'s own bytes, then (for `attempt` n > 0) "-" and n + 1, then, for
// a file, its extension when it has one of up to kMaxExtension ASCII letters and digits ("IMG:1.jpg" gives
// "IMG_1~5351d8d8.jpg"). Holds() every such name.
std::string Replacement(std::string_view name, Kind kind, unsigned attempt = 0);

// What Windows compares names by: the name in upper case (each character's simple Unicode upper case). Two names
// with the same key are one name to Windows. Bytes that are not UTF-8 stay as they are.
std::string WindowsKey(std::string_view name);

// The eight lower-case hex digits of the 32-bit FNV-1a hash of `bytes`.
std::string ShortHash(std::string_view bytes);

} // namespace DiscNames
