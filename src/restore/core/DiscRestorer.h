#pragma once

#include "base/TaskProgress.h"
#include "restore/core/RestoreEntry.h"
#include "restore/core/RestoreSource.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

// Restores photographs from the disc in hand into a folder, one file at a time, so that nothing half-written ever
// lies under a photograph's name:
//  - each photograph goes to the folder at its `relative` path (its folders made as needed);
//  - a file already there that is the same (size and SHA-256) is left as it is and counts as restored before, so
//    a restore started again goes on where it stopped; a different file is never overwritten: the disc's copy
//    lands beside it as "name (from disc 2).jpg", then "name (from disc 2, 2).jpg", ... (the same rule for a new
//    folder and for the photo folder itself);
//  - the bytes go into ".name.orvanel-part" in the target folder, hashed as they come; the file is flushed to the
//    drive (fsync), read back and hashed again, its modification time set, and only then renamed to its name
//    (never over a file that appeared meanwhile) and the folder flushed;
//  - a photograph whose bytes are partly unreadable or whose SHA-256 (the catalogue's, else the disc's checksum
//    list's) or size does not match is read again from the disc repaired from its recovery data, when there is a
//    way to repair it (RepairWith); otherwise, or when the repaired disc does not have it whole either, it is not
//    restored, and its temporary file is removed;
//  - a full drive, a folder that cannot be written, a disc that went away or a stop end the run: the message names
//    the file and the folder, and the temporary file is removed. Temporary files that a crash left in a folder
//    are removed when the run first reaches that folder.
namespace Restore {

// Why a photograph was not restored.
enum class Reason {
    Unreadable,       // some of its bytes could not be read from the disc
    ChecksumMismatch, // its bytes are not the ones backed up (SHA-256 or size)
    NotOnDisc,        // the disc does not hold it
    DiscNotGiven,     // its disc was never put in
    RestoreEnded,     // the restore ended before it (a full drive, a folder that cannot be written, a stop)
};

struct NotRestored {
    Entry entry;
    Reason reason = Reason::Unreadable;
    // In plain words, naming the file: "IMG_1.jpg: 4,096 bytes from byte 8,192 could not be read from the disc."
    std::string text;
};

struct Restored {
    Entry entry;
    // Its full path on the computer.
    std::string path;
    // Read from the disc repaired from its recovery data: it could not be read whole from the disc as it is.
    bool repaired = false;
};

struct DiscOutcome {
    enum class End {
        Finished,    // every photograph was restored, found restored already, or named in `notRestored`
        Stopped,     // the stop token was honoured
        DiscGone,    // the disc went away
        WriteFailed, // the target could not be written (full, read-only, ...)
    };
    End end = End::Finished;
    // For DiscGone and WriteFailed: what happened, to which file, in which folder, and what to do.
    std::string message;
    std::vector<Restored> restored;
    // Photographs already there, the same as on the disc (under their name or a "(from disc N)" name).
    std::vector<Restored> alreadyThere;
    std::vector<NotRestored> notRestored;
    // Temporary files of an earlier run that were removed.
    int leftoversRemoved = 0;
};

class DiscRestorer {
public:
    // `disc` is the disc's number in its set, for "(from disc N)" names (0 when not known). The progress counters,
    // when given, are advanced (not set): photographs by one as each is done with, bytes as they are written.
    DiscRestorer(RestoreSource& source, std::string targetFolder, int disc, TaskProgress* photos = nullptr,
                 TaskProgress* bytes = nullptr);

    // Restores `entries` from the disc, in order, until all are done with or the run ends; what was left when it
    // ended is in none of the outcome's lists.
    DiscOutcome Run(const std::vector<Entry>& entries, std::stop_token stop);
    // How the disc is repaired from its recovery data when a photograph cannot be read whole from it.
    void RepairWith(RepairDisc repair) { repair_ = std::move(repair); }

private:
    enum class Step { Next, End };
    Step RestoreOne(const Entry& entry, const DiscFile* file, std::stop_token stop, DiscOutcome& outcome);
    // The repaired disc, made the first time it is asked for; null when there is none.
    RestoreSource* Repaired(std::stop_token stop);
    void Sweep(const std::string& folder, DiscOutcome& outcome);

    RestoreSource& source_;
    std::string target_;
    int disc_;
    TaskProgress* photos_;
    TaskProgress* bytes_;
    std::vector<std::string> swept_;
    RepairDisc repair_;
    bool repairTried_ = false;
    RestoreSource* repaired_ = nullptr;
};

} // namespace Restore
