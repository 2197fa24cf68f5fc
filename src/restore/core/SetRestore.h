#pragma once

#include "restore/core/CatalogueSearch.h"

#include "base/TaskProgress.h"
#include "catalogue/core/BackupCatalogue.h"
#include "restore/core/DiscRestorer.h"
#include "restore/core/RestoreEntry.h"
#include "restore/core/RestoreSource.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Restoring photographs that lie on several discs: the catalogue says which photograph needs which disc, the
// discs are asked for one after another and taken in any order, a wrong disc is recognised and named, and at the
// end the report says what was restored and what could not be, with the disc that holds it and why.
namespace Restore {

// What a restore works from: the backups and photographs of a catalogue (the data folder's, or the copy any disc
// carries).
struct CatalogueRows {
    std::vector<BackupCatalogue::Backup> backups; // with their recorded discs
    std::vector<BackupCatalogue::Entry> photos;
};
// Reads the catalogue at `file`; false with `error` naming the file when it cannot be read.
bool LoadCatalogue(const std::string& file, CatalogueRows& rows, std::string& error);
// Reads the copy of the catalogue the disc carries ("Orvanel Catalogue/catalogue.sqlite") through `disc`, by way
// of a file in `scratchFolder` (removed again); false with `error` when the disc has none or it cannot be read.
bool LoadDiscCatalogue(RestoreSource& disc, const std::string& scratchFolder, CatalogueRows& rows,
                       std::string& error);

// A photograph chosen for a restore, and the disc that holds it.
struct Chosen {
    DiscId disc;
    Entry entry;
};
// Every photograph of backup `backup` (its `backups.id`), each disc path of each disc once (a photograph moved on
// the computer since comes back at its latest path).
std::vector<Chosen> WholeBackup(const CatalogueRows& rows, std::int64_t backup);
// The photographs whose disc path matches `query` as the "Find a photo" page matches it, in the catalogue's order.
// `fold` as CatalogueSearch takes it.
std::vector<Chosen> Matching(const CatalogueRows& rows, std::string_view query, CatalogueSearch::Fold fold = {});
// A photograph picked from a search, by its disc's label and its disc path.
struct PickedPhoto {
    std::string label;
    std::string discPath;
};
// The photographs of `picked` the catalogue holds, each once, in the catalogue's order (a photograph moved on the
// computer since comes back at its latest path).
std::vector<Chosen> Picked(const CatalogueRows& rows, const std::vector<PickedPhoto>& picked);

// The question for the next disc.
struct DiscRequest {
    DiscId disc;
    int photos = 0; // how many of the chosen photographs it holds
    // "Please insert disc 3 of the backup of 13 December 2026 (label 13122026_2_3OF3)."
    std::string prompt;
    // What was wrong with the disc put in last ("This is disc 1 of the backup of 12 November 2026, label
    // 12112026_1_1OF2."), or why it is asked for again; "" when nothing was.
    std::string problem;
};

// What answers the request for a disc: the user, through the restore step; a scripted fake in tests.
class DiscRequests {
public:
    enum class Answer {
        Inserted, // a disc is in: `source`
        Skip,     // the user has not got the disc asked for: its photographs are not restored
        Stop,     // the user ends the restore
    };
    struct Reply {
        Answer answer = Answer::Stop;
        RestoreSource* source = nullptr;
        RepairDisc repair = {};
    };
    virtual ~DiscRequests() = default;
    virtual Reply Ask(const DiscRequest& request) = 0;
};

// What a restore did, in the end.
struct SetReport {
    std::vector<Restored> restored; // Restored::repaired says which were rebuilt from the recovery data
    std::vector<Restored> alreadyThere;
    struct Missed {
        DiscId disc;
        NotRestored what;
    };
    std::vector<Missed> notRestored;
    // Why the restore ended before its end (a full drive, a folder that cannot be written), or "".
    std::string endMessage;
    bool stopped = false;
    int leftoversRemoved = 0;

    // In plain words: how many were restored, and each that was not, with its disc and why.
    std::string Summary() const;
};

// Restores chosen photographs from their discs, into `targetFolder` (DiscRestorer's rules). Step by step for a
// caller that asks its questions between jobs (NextRequest, then Insert, Skip or Stop), or all at once (Run).
class SetRestore {
public:
    // `known` names the discs a wrong disc may be (every backup of the catalogue); the progress counters get
    // their totals (the chosen photographs, their bytes) here.
    SetRestore(std::vector<Chosen> chosen, std::string targetFolder, std::vector<BackupCatalogue::Backup> known = {},
               TaskProgress* photos = nullptr, TaskProgress* bytes = nullptr);

    // The disc to ask for next: the first (by backup and number) of those still needed; nothing when none is left
    // or the restore ended.
    std::optional<DiscRequest> NextRequest() const;
    // A disc was put in: when it is one of those still needed (asked for or not), its photographs are restored;
    // otherwise the next request says which disc it is. Runs long: off the GUI thread.
    // `repair`, when given, makes the disc whole from its recovery data for photographs that cannot be read whole
    // from it.
    void Insert(RestoreSource& disc, std::stop_token stop, RepairDisc repair = {});
    // The disc asked for is not to be had.
    void Skip();
    // The user ends the restore: the photographs of the discs left are not restored.
    void Stop();
    // Every photograph chosen that was neither restored nor found restored already is in notRestored (with
    // Reason::DiscNotGiven or Reason::RestoreEnded when it was never read).
    SetReport Report() const;

    // Asks for every disc through `requests` until none is left, and reports.
    SetReport Run(DiscRequests& requests, std::stop_token stop);

private:
    struct Needed {
        DiscId disc;
        std::vector<Entry> entries; // those not done with yet
        bool given = false;         // all of them done with
        bool skipped = false;
    };
    Needed* Find(const std::string& label);
    std::string WhichDisc(const std::string& label) const;
    void Account(const std::vector<Entry>& entries);

    std::vector<Needed> discs_;
    std::string target_;
    std::vector<BackupCatalogue::Backup> known_;
    TaskProgress* photos_;
    TaskProgress* bytes_;
    SetReport report_;
    std::string problem_;
    bool ended_ = false;
};

} // namespace Restore
