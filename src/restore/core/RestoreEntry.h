#pragma once

#include "catalogue/core/BackupCatalogue.h"
#include "restore/core/RestoreSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a restore copies and where it puts it. Paths are raw bytes.
namespace Restore {

// One photograph to restore from a disc.
struct Entry {
    // Where it lies on the disc, from the root ("Photos/2024/Beach/IMG_1~5351d8d8.jpg").
    std::string discPath;
    // Where it goes below the folder it is restored into, with the names it had on the computer
    // ("2024/Beach/IMG:1.jpg"): its source path below the designated folder when the catalogue knows it, else its
    // disc path below the folder at the disc's root.
    std::string relative;
    std::uint64_t size = 0;
    // Modification time in nanoseconds since 1970; 0 when not known (the copy then keeps the time it is made).
    std::int64_t modified = 0;
    // The SHA-256 the catalogue holds, 64 lower-case hex digits; "" when it holds none.
    std::string sha256;
};

// The disc path below the folder at the disc's root ("Photos/2024/a.jpg" -> "2024/a.jpg").
std::string BelowRootFolder(const std::string& discPath);

// A photograph as the catalogue records it: its source below the backup's designated folder (so that names the
// disc had to change come back as they were), or, for a source outside it, its disc path below the root folder.
Entry FromCatalogue(const BackupCatalogue::Entry& row);

// The photographs of a disc read without a catalogue: every file below the folder at its root that is not one of
// Orvanel's own (DiscLayout::kReservedRootNames), with its disc path below that folder and its time on the disc.
std::vector<Entry> PhotosOnDisc(const std::vector<DiscFile>& files);

// Which disc of which backup a disc is, as its label says: DDMMYYYY_B_NOFM ("13122026_2_3OF3").
struct DiscId {
    std::string date; // "2026-12-13"
    int backup = 0;   // the how-many-th backup of that day
    int disc = 0;     // its number in the set, from 1
    int of = 0;       // the set's size
    std::string label;
    friend bool operator==(const DiscId&, const DiscId&) = default;
};
std::optional<DiscId> ParseLabel(const std::string& label);
// The disc a catalogue row is on.
DiscId DiscOf(const BackupCatalogue::Entry& row);
// "disc 3 of the backup of 13 December 2026"
std::string DiscInWords(const DiscId& disc);

// The folder a restore into a new folder goes to by default: "<home>/Restored from backup 13 December 2026".
std::string DefaultRestoreFolder(const std::string& home, const std::string& isoDate);

// The name a photograph's copy from disc `disc` takes beside a different file of its name:
// "a.jpg" -> "a (from disc 2).jpg" (attempt 1), "a (from disc 2, 2).jpg" (attempt 2), ...
std::string FromDiscName(const std::string& name, int disc, int attempt);

// The name a photograph is written under until it is whole and checked: ".a.jpg.orvanel-part", in its folder.
std::string PartName(const std::string& name);
// Whether `name` is such a name.
bool IsPartName(const std::string& name);

} // namespace Restore
