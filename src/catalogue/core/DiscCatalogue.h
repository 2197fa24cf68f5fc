#pragma once

#include "catalogue/core/BackupCatalogue.h"

#include <string>
#include <vector>

// The copy of the backup catalogue that every disc carries, in a folder of its own at the disc root: the database
// (catalogue.sqlite, as BackupCatalogue keeps it) and a plain text listing of every photograph backed up so far
// (catalogue.txt). It holds everything recorded before the disc, and the disc itself, as it is written: with any
// one disc in hand a user can tell where every photograph is. docs/catalogue-format.md describes both files.
namespace DiscCatalogue {

inline constexpr const char* kDatabaseName = "catalogue.sqlite";
inline constexpr const char* kListingName = "catalogue.txt";

// Makes `folder` (emptied first) hold the catalogue `catalogueFile` with `disc` of `backup` and its photographs
// added (their SHA-256 as far as known; the disc's own checksum list has them all). `entries` gets every photograph
// of that copy. False, with `error` naming the file, when it could not be made.
bool Make(const std::string& catalogueFile, const std::string& folder, BackupCatalogue::Backup backup,
          const BackupCatalogue::Disc& disc, const std::vector<BackupCatalogue::Photo>& photos,
          const std::vector<BackupCatalogue::Planned>& plan, std::vector<BackupCatalogue::Entry>& entries,
          std::string& error);

// The room a disc keeps for its catalogue copy, at the most it can need: the catalogue as it is now (the database
// with its write-ahead log, and as much again for its listing), and for each photograph of the backup being
// written (`sources`) its row, its plan row, its index entries and its listing line, with room for the tables
// themselves.
std::uint64_t Allowance(const std::string& catalogueFile, const std::vector<std::string>& sources);

// The listing's text: a header saying what it is, then one line per photograph: the disc's label, the
// photograph's path on that disc, its size in bytes and its SHA-256 (or "-"), separated by tabs.
std::string Listing(const std::vector<BackupCatalogue::Entry>& entries);

} // namespace DiscCatalogue
