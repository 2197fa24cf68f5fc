#pragma once

#include <string>
#include <vector>

// The names a disc image file has in the image folder, from its first byte to the end of its check
// (README.md, "Without a disc writer"):
//   "<name>.iso.part"       being written; a crash leaves it unfinished, and the next start removes it;
//   "<name>.iso.unchecked"  whole, not yet read back and found good: no backup yet;
//   "<name>.iso"            passed its read-back check (or was written with checks off) and is recorded;
//   "<name>.iso.damaged"    failed its check straight after writing, set aside.
// An image left unchecked (the computer went off, Orvanel was killed during the check) is checked at the next start
// (UncheckedImages). A name once in the folder, under any of these forms, is never given to another image.
namespace ImageFiles {

inline constexpr const char* kUnfinishedSuffix = ".part";
inline constexpr const char* kUncheckedSuffix = ".unchecked";
inline constexpr const char* kDamagedSuffix = ".damaged";

// The file name (without ".iso") of disc `disc` of `discs` of the day's backup `number` of `date` ("2026-12-13"):
// "Orvanel 2026-12-13 backup 2 disc 1 of 3".
std::string ImageName(const std::string& date, int number, int disc, int discs);

// Whether `path` is an image that has not passed its check ("… .iso.unchecked").
bool IsUnchecked(const std::string& path);
// The name an image gets once it passed its check: `path` without ".unchecked"; a name without it is final already.
std::string FinalName(const std::string& path);
// Whether the final name `finalPath` ("… .iso") is taken in its folder, under any of the forms above.
bool Taken(const std::string& finalPath);
// The images in `folder` that have not passed their check, sorted by name.
std::vector<std::string> Unchecked(const std::string& folder);
// The highest backup number of `date` that an image file in `folder` carries in its name, in any form; 0 for none.
int HighestBackupNumber(const std::string& folder, const std::string& date);

// Renames `from` to `to`, never over a file that exists under `to`: 0, or the errno of the failure (EEXIST when
// `to` is taken). File systems that cannot promise that (some network ones) get a rename after a look.
int RenameNoReplace(const std::string& from, const std::string& to);

} // namespace ImageFiles
