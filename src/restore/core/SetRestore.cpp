/*
 * Turns catalogue rows into a choice of photographs and restores that choice disc by disc. The
 * catalogue loaders fill CatalogueRows either straight from a catalogue file or from a disc's copy
 * by way of a scratch file. WholeBackup, Matching and Picked then pick rows as Chosen entries.
 * SetRestore groups them into Needed discs sorted by date, backup and disc number, then cycles
 * NextRequest followed by Insert, Skip or Stop until no disc is wanted or the restore has ended.
 * Insert hands a disc's remaining entries to a DiscRestorer and merges its outcome into report_,
 * and Report adds every entry left behind as not restored.
 */
#include "restore/core/SetRestore.h"

#include "restore/core/DiscSet.h"

#include "disclayout/DiscLayout.h"
#include "catalogue/core/DiscCatalogue.h"
#include "restore/core/CatalogueSearch.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <unistd.h>

namespace Restore {

namespace {

// The bytes of a file into a file of the computer.
class FileWriter : public FileSink {
public:
    // Holds the stream without owning it: LoadDiscCatalogue opens and closes it around the read.
    explicit FileWriter(std::FILE* file) : file_(file) {}
    bool Write(const char* bytes, std::size_t count) override {
        // A short write returns false, so a disc read into a full scratch folder is not taken as
        // whole.
        return std::fwrite(bytes, 1, count, file_) == count;
    }

private:
    std::FILE* file_;
};


// The tuple compares field by field: date first, then backup, then disc, so disc 2 of backup 1
// sorts before disc 1 of backup 2 on the same date.
auto Order(const DiscId& disc) { return std::tie(disc.date, disc.backup, disc.disc); }

} // namespace

// On failure `rows` is left as it was and `error` takes the catalogue's own text; on success both
// vectors are replaced.
bool LoadCatalogue(const std::string& file, CatalogueRows& rows, std::string& error) {
    BackupCatalogue catalogue(file);
    if (!catalogue.Open()) {
        error = catalogue.Error();
        return false;
    }
    rows.backups = catalogue.Backups();
    rows.photos = catalogue.Entries();
    return true;
}

bool LoadDiscCatalogue(RestoreSource& disc, const std::string& scratchFolder, CatalogueRows& rows,
                       std::string& error) {
    const std::string onDisc = std::string(DiscLayout::kCatalogueFolder) + "/" + DiscCatalogue::kDatabaseName;
    // A fixed name, so each load overwrites the copy of the one before.
    const std::string copy = scratchFolder + "/.orvanel-restore-catalogue.sqlite";
    // Deletes the copy together with the side files a SQLite database may leave beside it; unlink
    // failures are ignored because most of them will not exist.
    const auto removeCopy = [&] {
        for (const char* tail : {"", "-wal", "-shm", "-journal"})
            ::unlink((copy + tail).c_str());
    };
    // Cleared first so that nothing left beside an earlier copy sits next to the new database when
    // it is opened.
    removeCopy();
    std::FILE* file = std::fopen(copy.c_str(), "wb");
    if (!file) {
        error = "The catalogue of the disc could not be copied into " + scratchFolder + ".";
        return false;
    }
    FileWriter writer(file);
    const ReadResult read = disc.Read(onDisc, writer, {});
    // Closed before the outcome is checked, so the file is closed on every path; a failed close
    // means buffered bytes may never have reached it.
    const bool written = std::fclose(file) == 0;
    // A whole read whose close failed still gives the "could not be read whole" text; only a
    // Missing outcome says the disc carries no catalogue.
    if (read.outcome != ReadResult::Outcome::Whole || !written) {
        removeCopy();
        error = read.outcome == ReadResult::Outcome::Missing
                    ? "The disc carries no catalogue (" + onDisc + ")."
                    : "The catalogue of the disc (" + onDisc + ") could not be read whole.";
        return false;
    }
    // The copy is removed whether loading succeeded or not; `rows` only holds the disc's catalogue
    // when this returns true.
    const bool loaded = LoadCatalogue(copy, rows, error);
    removeCopy();
    return loaded;
}

namespace {

// The rows `keep` takes, each disc path of each disc once: its last row, which names the photograph's latest path on
// the computer (rows come in recording order); in the catalogue's order.
template <typename Keep> std::vector<Chosen> LatestOfEach(const CatalogueRows& rows, Keep keep) {
    // Later rows overwrite earlier ones under the same label and path, so each key ends up holding
    // the index of its last row.
    std::map<std::pair<std::string, std::string>, std::size_t> last;
    for (std::size_t at = 0; at < rows.photos.size(); ++at)
        if (keep(rows.photos[at]))
            last[{rows.photos[at].discOf.label, rows.photos[at].photo.discPath}] = at;
    // The map iterates in key order, so the indices are sorted back into row order. Example: rows
    // 0 (A, x), 1 (A, y), 2 (A, x) leave {(A, x): 2, (A, y): 1}, giving order 1, 2.
    std::vector<std::size_t> order;
    for (const auto& [key, at] : last)
        order.push_back(at);
    std::sort(order.begin(), order.end());
    std::vector<Chosen> chosen;
    for (const std::size_t at : order)
        chosen.push_back({DiscOf(rows.photos[at]), FromCatalogue(rows.photos[at])});
    return chosen;
}

} // namespace

std::vector<Chosen> WholeBackup(const CatalogueRows& rows, std::int64_t backup) {
    // Rows are matched on the backup's id; an id no row has gives an empty choice.
    return LatestOfEach(rows, [backup](const BackupCatalogue::Entry& row) { return row.backupOf.id == backup; });
}

// Unlike WholeBackup and Picked there is no merging: a disc path recorded in several rows yields
// one Chosen per matching row.
std::vector<Chosen> Matching(const CatalogueRows& rows, std::string_view query, CatalogueSearch::Fold fold) {
    const CatalogueSearch search(query, std::move(fold));
    std::vector<Chosen> chosen;
    for (const BackupCatalogue::Entry& row : rows.photos)
        if (search.Matches(row.photo.discPath))
            chosen.push_back({DiscOf(row), FromCatalogue(row)});
    return chosen;
}

std::vector<Chosen> Picked(const CatalogueRows& rows, const std::vector<PickedPhoto>& picked) {
    // The set drops repeated picks; a pick the catalogue has no row for yields nothing.
    std::set<std::pair<std::string, std::string>> wanted;
    for (const PickedPhoto& one : picked)
        wanted.emplace(one.label, one.discPath);
    return LatestOfEach(rows, [&wanted](const BackupCatalogue::Entry& row) {
        return wanted.count({row.discOf.label, row.photo.discPath}) > 0;
    });
}

// Example: 3 restored, 1 of them repaired, and 2 already present give "3 photographs restored (1
// of them repaired from recovery data); 2 photographs were there already." An endMessage replaces
// the stopped note.
std::string SetReport::Summary() const {
    const auto count = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " photograph" : " photographs");
    };
    std::string text = count(restored.size()) + " restored";
    const auto repaired = std::count_if(restored.begin(), restored.end(), [](const Restored& one) { return one.repaired; });
    if (repaired > 0)
        text += " (" + std::to_string(repaired) + " of them repaired from recovery data)";
    if (!alreadyThere.empty())
        text += "; " + count(alreadyThere.size()) + " were there already";
    text += ".";
    if (!endMessage.empty())
        text += "\n" + endMessage;
    else if (stopped)
        text += "\nThe restore was stopped.";
    if (!notRestored.empty()) {
        text += "\n" + count(notRestored.size()) + " could not be restored:";
        // A numbered disc (disc > 0) is named in words with its label; otherwise by its bare
        // label, or as a disc without one when the label is empty.
        for (const Missed& missed : notRestored)
            text += "\n- on " + (missed.disc.disc > 0 ? DiscInWords(missed.disc) + " (" + LabelInWords(missed.disc) + ")"
                                  : missed.disc.label.empty() ? std::string("a disc without a label")
                                                              : "the disc " + missed.disc.label) +
                    ": " + missed.what.text;
    }
    return text;
}

SetRestore::SetRestore(std::vector<Chosen> chosen, std::string targetFolder,
                       std::vector<BackupCatalogue::Backup> known, TaskProgress* photos, TaskProgress* bytes)
    : target_(std::move(targetFolder)), known_(std::move(known)), photos_(photos), bytes_(bytes) {
    // Sums the sizes of every chosen entry, duplicates included, as the byte counter's total.
    std::int64_t totalBytes = 0;
    for (Chosen& one : chosen) {
        totalBytes += static_cast<std::int64_t>(one.entry.size);
        // Linear search by DiscId equality: the discs keep the order in which they first appear,
        // and each disc's entries keep the order of `chosen`.
        auto disc = std::find_if(discs_.begin(), discs_.end(), [&](const Needed& n) { return n.disc == one.disc; });
        if (disc == discs_.end())
            disc = discs_.insert(discs_.end(), Needed{one.disc, {}, false, false});
        disc->entries.push_back(std::move(one.entry));
    }
    // The stable sort keeps discs whose date, backup and number are equal in first-seen order.
    std::stable_sort(discs_.begin(), discs_.end(),
                     [](const Needed& a, const Needed& b) { return Order(a.disc) < Order(b.disc); });
    if (photos_) {
        // Only the entries were moved out, so `chosen` still has its full size here.
        photos_->SetTotal(static_cast<std::int64_t>(chosen.size()));
        photos_->SetDone(0);
    }
    if (bytes_) {
        bytes_->SetTotal(totalBytes);
        bytes_->SetDone(0);
    }
}

// Walks the sorted discs and asks for the first one that is neither given nor skipped; problem_
// goes with it, so the prompt can say why the last disc put in was not used.
std::optional<DiscRequest> SetRestore::NextRequest() const {
    if (ended_)
        return std::nullopt;
    for (const Needed& needed : discs_) {
        if (needed.given || needed.skipped)
            continue;
        DiscRequest request;
        request.disc = needed.disc;
        request.photos = static_cast<int>(needed.entries.size());
        request.prompt = "Please insert " + DiscInWords(needed.disc) + " (" + LabelInWords(needed.disc) + ").";
        request.problem = problem_;
        return request;
    }
    return std::nullopt;
}

SetRestore::Needed* SetRestore::Find(const std::string& label) {
    // An empty label never matches, even a needed disc whose label is empty.
    if (label.empty())
        return nullptr;
    for (Needed& needed : discs_)
        if (needed.disc.label == label)
            return &needed;
    return nullptr;
}

// Looks first among the known backups' recorded discs, then tries to read the label itself, and
// only then says the disc is not a backup disc.
std::string SetRestore::WhichDisc(const std::string& label) const {
    if (label.empty())
        return "This disc has no label, so it is not one of Orvanel's backup discs.";
    for (const BackupCatalogue::Backup& backup : known_)
        for (const BackupCatalogue::Disc& disc : backup.recorded)
            if (disc.label == label)
                return "This is " + DiscInWords({backup.date, backup.number, disc.number, backup.discs, label}) +
                       ", label " + label + ".";
    if (const auto disc = ParseLabel(label))
        return "This is " + DiscInWords(*disc) + ", label " + label + ".";
    return "This disc (label " + label + ") is not one of Orvanel's backup discs.";
}

// Moves the counters on for entries that will never be read, so both still reach their totals when
// a disc is skipped.
void SetRestore::Account(const std::vector<Entry>& entries) {
    std::int64_t size = 0;
    for (const Entry& entry : entries)
        size += static_cast<std::int64_t>(entry.size);
    if (photos_)
        photos_->Advance(static_cast<std::int64_t>(entries.size()));
    if (bytes_)
        bytes_->Advance(size);
}

// Any disc still needed is taken, not only the one asked for; a disc not needed, or already
// finished, only sets problem_ for the next request.
void SetRestore::Insert(RestoreSource& disc, std::stop_token stop, RepairDisc repair) {
    const std::string label = disc.Label();
    Needed* needed = Find(label);
    if (!needed) {
        problem_ = WhichDisc(label);
        return;
    }
    if (needed->given) {
        problem_ = "This is " + DiscInWords(needed->disc) + ", label " + label +
                   ": its photographs are restored already.";
        return;
    }
    problem_.clear();
    // A disc skipped earlier is restored if it is put in later after all.
    needed->skipped = false;
    DiscRestorer restorer(disc, target_, needed->disc.disc, photos_, bytes_);
    restorer.RepairWith(std::move(repair));
    DiscOutcome outcome = restorer.Run(needed->entries, stop);
    // The restorer goes through the entries in order: those it was done with are the first ones.
    const std::size_t done = outcome.restored.size() + outcome.alreadyThere.size() + outcome.notRestored.size();
    // Drops the entries the restorer finished with, so a disc put in again resumes with the rest.
    // Example: 10 entries with 4 restored, 1 already there and 1 not restored erase the first 6
    // and leave 4.
    needed->entries.erase(needed->entries.begin(), needed->entries.begin() + static_cast<std::ptrdiff_t>(done));
    for (Restored& one : outcome.restored)
        report_.restored.push_back(std::move(one));
    for (Restored& one : outcome.alreadyThere)
        report_.alreadyThere.push_back(std::move(one));
    for (NotRestored& one : outcome.notRestored)
        report_.notRestored.push_back({needed->disc, std::move(one)});
    report_.leftoversRemoved += outcome.leftoversRemoved;
    // Only Finished marks the disc given; DiscGone keeps it needed and shows its message with the
    // next request, while Stopped and WriteFailed end the whole restore.
    switch (outcome.end) {
    case DiscOutcome::End::Finished:
        needed->given = true;
        break;
    case DiscOutcome::End::DiscGone:
        problem_ = outcome.message;
        break;
    case DiscOutcome::End::Stopped:
        report_.stopped = true;
        ended_ = true;
        break;
    case DiscOutcome::End::WriteFailed:
        report_.endMessage = outcome.message;
        ended_ = true;
        break;
    }
}

// Skips the first disc neither given nor skipped, the same one NextRequest asks for, so each call
// answers the current request; with none left it does nothing.
void SetRestore::Skip() {
    for (Needed& needed : discs_)
        if (!needed.given && !needed.skipped) {
            needed.skipped = true;
            Account(needed.entries);
            problem_.clear();
            return;
        }
}

void SetRestore::Stop() {
    report_.stopped = true;
    ended_ = true;
}

SetReport SetRestore::Report() const {
    // Works on a copy, so calling Report more than once does not add the leftovers twice.
    SetReport report = report_;
    for (const Needed& needed : discs_) {
        if (needed.given)
            continue;
        // Entries of a skipped disc, or of any disc while the restore has not ended, count as
        // never given; entries left on a disc when the restore ended count as cut short.
        const bool never = needed.skipped || !ended_;
        for (const Entry& entry : needed.entries)
            report.notRestored.push_back(
                {needed.disc,
                 {entry, never ? Reason::DiscNotGiven : Reason::RestoreEnded,
                  entry.relative + (never ? ": its disc was not put in." : ": the restore ended before it.")}});
    }
    return report;
}

SetReport SetRestore::Run(DiscRequests& requests, std::stop_token stop) {
    // The loop ends when NextRequest has nothing left: every disc given or skipped, or the restore
    // ended. The stop token is checked before each question.
    while (const auto request = NextRequest()) {
        if (stop.stop_requested()) {
            Stop();
            break;
        }
        const DiscRequests::Reply reply = requests.Ask(*request);
        if (reply.answer == DiscRequests::Answer::Stop) {
            Stop();
        } else if (reply.answer == DiscRequests::Answer::Skip) {
            Skip();
        } else if (reply.source) {
            Insert(*reply.source, stop, reply.repair);
        }
    }
    return Report();
}

} // namespace Restore
