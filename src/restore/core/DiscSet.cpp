/*
 * Chooses which catalogue describes the discs handed in, plans which photographs a restore of them
 * covers, and restores discs no catalogue knows. FullestCatalogue loads each disc's carried
 * catalogue and the data folder's one, keeping the one that Knowledge ranks highest. PlanSet then
 * matches disc labels (ParseLabel) against that catalogue's backups, splitting the given discs
 * into the set and the left-out ones. RestoreUnknownDiscs is the path without a catalogue: it
 * lists each disc's photographs, sets the shared progress totals, and runs one DiscRestorer per
 * disc in order, merging their outcomes into one report.
 */
#include "restore/core/DiscSet.h"

#include "base/DateText.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Restore {

std::string LabelInWords(const DiscId& disc) {
    // An empty label reads as "no label"; "13122026_2_3OF3" reads as "label 13122026_2_3OF3".
    return disc.label.empty() ? std::string("no label") : "label " + disc.label;
}

namespace {

// How much a catalogue knows of the given discs: the photographs of their backups (by their labels), then all.
std::pair<std::size_t, std::size_t> Knowledge(const CatalogueRows& rows, const std::vector<GivenDisc>& discs) {
    // Discs without a source, or with a label ParseLabel refuses, add no id, so a catalogue gains
    // nothing from them.
    std::vector<DiscId> ids;
    for (const GivenDisc& disc : discs)
        if (disc.source)
            if (const auto id = ParseLabel(disc.source->Label()))
                ids.push_back(*id);
    std::size_t ofTheirBackups = 0;
    for (const BackupCatalogue::Entry& row : rows.photos)
        for (const DiscId& id : ids)
            if (row.backupOf.date == id.date && row.backupOf.number == id.backup) {
                ++ofTheirBackups;
                // Stops at the first matching id so that a photograph is counted once, even when
                // two given discs are of its backup.
                break;
            }
    // Returned as a pair so that the comparison in FullestCatalogue is lexicographic: photographs
    // of the discs' backups first, the total only to break a tie; for example (40, 900) beats (39,
    // 5000).
    return {ofTheirBackups, rows.photos.size()};
}

} // namespace

bool FullestCatalogue(const std::vector<GivenDisc>& discs, const std::string& catalogueFile, CatalogueRows& rows) {
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so `scratch` then holds the
    // folder's real name; when it fails no disc's catalogue is loaded, though the data folder's
    // still can be.
    std::string scratch = (std::filesystem::temp_directory_path() / "orvanel-restore-XXXXXX").string();
    const bool madeScratch = ::mkdtemp(scratch.data()) != nullptr;
    bool found = false;
    std::pair<std::size_t, std::size_t> best;
    const auto consider = [&](CatalogueRows& candidate) {
        const auto knowledge = Knowledge(candidate, discs);
        // The first catalogue found is always taken; a later one replaces it only when it ranks
        // strictly higher, so on a tie the earlier disc's copy wins over later ones and over the
        // data folder's.
        if (!found || knowledge > best) {
            rows = std::move(candidate);
            best = knowledge;
            found = true;
        }
    };
    for (const GivenDisc& disc : discs) {
        CatalogueRows carried;
        std::string error;
        if (madeScratch && disc.source && LoadDiscCatalogue(*disc.source, scratch, carried, error))
            consider(carried);
    }
    // The scratch folder is removed once every disc's catalogue has been tried.
    if (madeScratch)
        ::rmdir(scratch.c_str());
    // The data folder's catalogue knows the discs written after the one in hand, when they were written here.
    CatalogueRows own;
    std::string error;
    struct stat info {};
    // A catalogue file that does not exist, or an empty path, is passed over without calling
    // LoadCatalogue.
    if (!catalogueFile.empty() && ::stat(catalogueFile.c_str(), &info) == 0 && LoadCatalogue(catalogueFile, own, error))
        consider(own);
    return found;
}

SetPlan PlanSet(const CatalogueRows& rows, bool catalogued, const std::vector<GivenDisc>& discs, bool wholeBackup) {
    SetPlan plan;
    std::vector<DiscId> ids;
    for (const GivenDisc& disc : discs) {
        // A label ParseLabel refuses gives a DiscId of zeros (disc 0) that still carries the raw
        // label, for messages and for the chosen entries.
        const std::string label = disc.source->Label();
        DiscId id = ParseLabel(label).value_or(DiscId{});
        id.label = label;
        ids.push_back(id);
    }
    // The backup is that of the first disc, in the order given, whose label has a disc number and
    // names a backup the catalogue lists; with `catalogued` false none is looked for.
    for (std::size_t i = 0; i < discs.size() && catalogued && !plan.backup; ++i)
        for (const BackupCatalogue::Backup& known : rows.backups)
            if (!plan.backup && ids[i].disc > 0 && known.date == ids[i].date && known.number == ids[i].backup)
                plan.backup = known;

    if (!plan.backup) {
        // Discs no catalogue knows: what they hold below the folder at their root.
        for (std::size_t i = 0; i < discs.size(); ++i) {
            plan.ofTheSet.push_back(i);
            for (Entry& entry : PhotosOnDisc(discs[i].source->Files()))
                plan.chosen.push_back({ids[i], std::move(entry)});
        }
        return plan;
    }
    std::vector<int> numbers;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const DiscId& id = ids[i];
        // A disc belongs to the set when its label names the same date and backup number; its disc
        // number is kept so that only catalogue rows of discs actually given are chosen.
        if (id.disc > 0 && id.date == plan.backup->date && id.backup == plan.backup->number) {
            plan.ofTheSet.push_back(i);
            numbers.push_back(id.disc);
            continue;
        }
        // A disc of another backup is named with its own disc and label; an unparsed label (disc
        // 0) leaves out the "it is ..." part and gives only the label.
        plan.leftOut.push_back(discs[i].given + " is not a disc of the backup of " + DateInWords(plan.backup->date) + " (" +
                               (id.disc > 0 ? "it is " + DiscInWords(id) + ", " : std::string()) + LabelInWords(id) +
                               "); it is left out.");
    }
    // With `wholeBackup` every row of the backup is chosen, discs not given included; otherwise a
    // row is kept when its disc number matches any given disc of the set.
    for (Chosen& one : WholeBackup(rows, plan.backup->id))
        if (wholeBackup || std::find(numbers.begin(), numbers.end(), one.disc.disc) != numbers.end())
            plan.chosen.push_back(std::move(one));
    return plan;
}

SetReport RestoreUnknownDiscs(const std::vector<GivenDisc>& discs, const std::string& targetFolder,
                              std::stop_token stop, TaskProgress* photos, TaskProgress* bytes) {
    // Each disc's photographs are listed once here and reused for its run, so the totals below
    // match exactly what the restorers are given.
    std::vector<std::vector<Entry>> held;
    std::int64_t count = 0, size = 0;
    for (const GivenDisc& disc : discs) {
        held.push_back(PhotosOnDisc(disc.source->Files()));
        for (const Entry& entry : held.back()) {
            ++count;
            size += static_cast<std::int64_t>(entry.size);
        }
    }
    // Totals cover every disc before the first one starts, so the counters show the whole set;
    // DiscRestorer only advances them.
    if (photos) {
        photos->SetTotal(count);
        photos->SetDone(0);
    }
    if (bytes) {
        bytes->SetTotal(size);
        bytes->SetDone(0);
    }
    SetReport report;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const std::string label = discs[i].source->Label();
        DiscId id = ParseLabel(label).value_or(DiscId{});
        id.label = label;
        // Each disc gets its own restorer, and with it its own repair, asked for at most once for
        // that disc.
        DiscRestorer restorer(*discs[i].source, targetFolder, id.disc, photos, bytes);
        restorer.RepairWith(discs[i].repair);
        DiscOutcome outcome = restorer.Run(held[i], stop);
        for (Restored& one : outcome.restored)
            report.restored.push_back(std::move(one));
        for (Restored& one : outcome.alreadyThere)
            report.alreadyThere.push_back(std::move(one));
        for (NotRestored& one : outcome.notRestored)
            report.notRestored.push_back({id, std::move(one)});
        report.leftoversRemoved += outcome.leftoversRemoved;
        // A stop ends the set at once, leaving later discs untried and endMessage empty.
        if (outcome.end == DiscOutcome::End::Stopped) {
            report.stopped = true;
            break;
        }
        // DiscGone or WriteFailed also ends the set; an empty message is replaced with one naming
        // what the user gave.
        if (outcome.end != DiscOutcome::End::Finished) {
            report.endMessage = outcome.message.empty() ? discs[i].given + ": the disc could not be read to its end."
                                                        : outcome.message;
            break;
        }
    }
    return report;
}

} // namespace Restore
