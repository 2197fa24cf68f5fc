#pragma once

#include "discread/DiscFileCheck.h"
#include "restore/core/RestoreEntry.h"
#include "restore/core/RestoreSource.h"
#include "restore/core/SetRestore.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The discs a user hands a restore (disc image files, mounted discs' folders, drives), what catalogue they come
// with, and what is restored from them: shared by `orvanel --restore` and the wizard's restore steps.
namespace Restore {

// A disc opened for reading; it keeps whatever the reader needs (the image file, the drive) while it lives.
class OpenedDisc {
public:
    virtual ~OpenedDisc() = default;
    virtual RestoreSource& Source() = 0;
    // The disc made whole from its recovery data, made the first time it is asked for (it reads the whole disc:
    // off the GUI thread); null when the disc carries none or it could not be repaired.
    virtual RestoreSource* Repaired(std::stop_token) { return nullptr; }
    // A RepairDisc that asks this disc.
    RepairDisc Repairer() {
        return [this](std::stop_token stop) { return Repaired(stop); };
    }
};

// Opens what the user named: a disc image file, a folder (a mounted disc) or a drive's address. The application
// implements it over the disc reader and the recording layer. Opening a drive reaches the drive: off the GUI thread.
class DiscOpener {
public:
    virtual ~DiscOpener() = default;
    // Nothing, with the reason in plain words naming `given`, when it cannot be opened.
    virtual std::unique_ptr<OpenedDisc> Open(const std::string& given, std::string& error) = 0;
    // Reads the disc at `given` once from its start to its end and says, file by file, what it found
    // (DiscFileCheck); `progress` and `stopped` as DiscFileCheck takes them. Reaches the disc: off the GUI thread.
    virtual DiscFileReport Check(const std::string& given, DiscFileCheck::Progress progress,
                                 std::function<bool()> stopped) = 0;
};

// A disc the user handed in, opened.
struct GivenDisc {
    std::string given;
    RestoreSource* source = nullptr;
    // Makes it whole from its recovery data (OpenedDisc::Repaired); none when it cannot be.
    RepairDisc repair = {};
};

// The catalogue that knows most of the given discs' backups: of the copies the discs carry (read by way of a scratch
// folder of its own) and the one in `catalogueFile`, the one with the most photographs of the backups the discs'
// labels name, then the most photographs in all (a disc's copy knows only the discs written before it; the data
// folder's knows the later ones too, when they were written on this computer). False when there is none.
bool FullestCatalogue(const std::vector<GivenDisc>& discs, const std::string& catalogueFile, CatalogueRows& rows);

// What a restore of the given discs does.
struct SetPlan {
    // The backup: that of the first disc the catalogue knows; nothing when it knows none of them.
    std::optional<BackupCatalogue::Backup> backup;
    // The given discs of that backup, in the order given (indexes into the discs); without a backup, every disc.
    std::vector<std::size_t> ofTheSet;
    // A line for each disc left out: "X is not a disc of the backup of 13 December 2026 (it is ...); it is left out."
    std::vector<std::string> leftOut;
    // Every photograph of the discs of the set given (of every disc of the backup with `wholeBackup`); without a
    // catalogue, what each disc holds (PhotosOnDisc), known by its disc's label.
    std::vector<Chosen> chosen;
};
SetPlan PlanSet(const CatalogueRows& rows, bool catalogued, const std::vector<GivenDisc>& discs,
                bool wholeBackup = false);

// Restores what each of `discs` holds below the folder at its root (discs no catalogue knows), one disc after
// another, into `targetFolder` (DiscRestorer's rules), until all are done with or the run ends. The progress
// counters, when given, get their totals here. Runs long: off the GUI thread.
SetReport RestoreUnknownDiscs(const std::vector<GivenDisc>& discs, const std::string& targetFolder,
                              std::stop_token stop, TaskProgress* photos = nullptr, TaskProgress* bytes = nullptr);

// "label 13122026_2_3OF3", or "no label".
std::string LabelInWords(const DiscId& disc);

} // namespace Restore
