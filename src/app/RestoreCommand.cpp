/*
 * Carries out --restore and --find from a terminal. RestoreDiscs opens each source through
 * LibburnDiscOpener and keeps the opened discs alive in `opened`, while pointers to their sources
 * travel in `discs`. It picks the fullest catalogue among the discs and lets PlanSet decide which
 * discs form one backup. A catalogued backup is restored by SetRestore, fed disc by disc through
 * GivenDiscs; discs no catalogue knows go to RestoreUnknownDiscs. FindPhotos only reads the data
 * folder's catalogue and prints one tab-separated line per match.
 */
#include "app/RestoreCommand.h"

#include "base/SystemClock.h"
#include "app/DiscOpening.h"
#include "restore/core/CatalogueSearch.h"
#include "restore/core/DiscRestorer.h"
#include "restore/core/SetRestore.h"
#include "stepkit/UiText.h"

#include <QString>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

void Complain(const std::string& line) {
    // Standard output is flushed first, so a complaint appears after the lines already said when
    // both streams share a terminal or file.
    std::fflush(stdout);
    std::fputs(("orvanel: " + line + "\n").c_str(), stderr);
}

// Hands the discs of the set to SetRestore in the order given; a disc asked for that is not among them is skipped.
class GivenDiscs : public Restore::DiscRequests {
public:
    explicit GivenDiscs(std::vector<Restore::GivenDisc> discs) : discs_(std::move(discs)) {}
    // Each call hands out the next disc in order, and a problem carried by the request is blamed
    // on the disc handed out last. Once the list is used up, every further request is answered
    // with Skip.
    Reply Ask(const Restore::DiscRequest& request) override {
        // The next_ > 0 test covers the first call, when no disc has been handed out yet to blame.
        if (!request.problem.empty() && next_ > 0)
            Complain(discs_[next_ - 1].given + ": " + request.problem);
        if (next_ >= discs_.size())
            return {Answer::Skip, nullptr};
        const Restore::GivenDisc& disc = discs_[next_++];
        return {Answer::Inserted, disc.source, disc.repair};
    }

private:
    std::vector<Restore::GivenDisc> discs_;
    // Index of the next disc to hand out; it only grows.
    std::size_t next_ = 0;
};

// "2026-12-13".
std::string Today() {
    const CalendarDate today = SystemClock().Today();
    char text[16];
    // Zero-padded, so month 3 and day 5 print as 03 and 05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year, today.month, today.day);
    return text;
}

} // namespace

int RestoreDiscs(const CommandLine::RestoreRequest& request, const AppPaths& paths, const std::string& home) {
    LibburnDiscOpener opener(paths.DataFolder());
    if (!opener.Start()) {
        Complain("the disc libraries (libisofs, libburn) could not be started.");
        return 1;
    }
    bool trouble = false;
    // `opened` owns every disc, while `discs` keeps pointers to their Source(). So `opened` must
    // outlive every use of `discs`.
    std::vector<std::unique_ptr<Restore::OpenedDisc>> opened;
    std::vector<Restore::GivenDisc> discs;
    for (const std::string& given : request.sources) {
        std::string error;
        std::unique_ptr<Restore::OpenedDisc> disc = opener.Open(given, error);
        // A source that cannot be opened is reported and passed over. The others are still
        // restored, but the exit code becomes 1.
        if (!disc) {
            Complain(error);
            trouble = true;
            continue;
        }
        discs.push_back({given, &disc->Source(), disc->Repairer()});
        opened.push_back(std::move(disc));
    }
    // Nothing could be opened; each failure has already been complained of.
    if (discs.empty())
        return 1;

    Restore::CatalogueRows rows;
    const bool catalogued = Restore::FullestCatalogue(discs, paths.CatalogueFile(), rows);
    Restore::SetPlan plan = Restore::PlanSet(rows, catalogued, discs);
    for (const std::string& line : plan.leftOut)
        Complain(line);
    trouble = trouble || !plan.leftOut.empty();

    Restore::SetReport report;
    // A backup in the plan means the discs belong to a catalogued backup. The given discs are
    // picked by the indices in plan.ofTheSet.
    if (plan.backup) {
        std::vector<Restore::GivenDisc> ofTheSet;
        for (std::size_t i : plan.ofTheSet)
            ofTheSet.push_back(discs[i]);
        // Without --to, the default folder is named after the backup's date; for unknown discs it
        // is named after today.
        const std::string target =
            request.target.empty() ? Restore::DefaultRestoreFolder(home, plan.backup->date) : request.target;
        Restore::SetRestore restore(std::move(plan.chosen), target, rows.backups);
        GivenDiscs given(ofTheSet);
        report = restore.Run(given, {});
        Say("Restored into " + target + ".");
    } else {
        // Discs no catalogue knows: what they hold below the folder at their root.
        const std::string target =
            request.target.empty() ? Restore::DefaultRestoreFolder(home, Today()) : request.target;
        report = Restore::RestoreUnknownDiscs(discs, target, {});
        Say("Restored into " + target + ".");
    }

    for (const Restore::Restored& one : report.restored)
        if (one.repaired)
            Say(one.entry.relative + ": repaired from recovery data.");
    for (const Restore::SetReport::Missed& missed : report.notRestored) {
        // A disc number above zero names the disc by its number and label; otherwise only its
        // label is given.
        const std::string where = missed.disc.disc > 0
                                      ? Restore::DiscInWords(missed.disc) + " (" + Restore::LabelInWords(missed.disc) + ")"
                                      : "the disc " + missed.disc.label;
        Say("Not restored from " + where + ": " + missed.what.text);
    }
    if (!report.endMessage.empty())
        Say(report.endMessage);
    Say(std::to_string(report.restored.size()) + " restored, " + std::to_string(report.alreadyThere.size()) +
        " already there, " + std::to_string(report.notRestored.size()) + " not restorable.");
    std::fflush(stdout);
    // Any source that would not open, any left-out disc, missed photograph, closing message or
    // stop gives 1.
    return trouble || !report.notRestored.empty() || !report.endMessage.empty() || report.stopped ? 1 : 0;
}

int FindPhotos(const CommandLine::FindRequest& request, const AppPaths& paths) {
    struct stat info {};
    Restore::CatalogueRows rows;
    std::string error;
    // A missing catalogue file gets its own message before loading is tried, telling the user no
    // backup was made rather than giving a load error.
    if (::stat(paths.CatalogueFile().c_str(), &info) != 0) {
        Complain("there is no catalogue in " + paths.DataFolder() + " (no backup was made with it).");
        return 1;
    }
    if (!Restore::LoadCatalogue(paths.CatalogueFile(), rows, error)) {
        Complain(error);
        return 1;
    }
    const Restore::CatalogueSearch search(request.text, FoldedForSearch);
    int found = 0;
    for (const BackupCatalogue::Entry& row : rows.photos) {
        if (!search.Matches(row.photo.discPath))
            continue;
        ++found;
        // Divides by 1'000'000'000 into whole seconds, dropping the fraction: 1'500'000'000
        // becomes 1.
        const std::time_t seconds = static_cast<std::time_t>(row.photo.modified / 1'000'000'000);
        std::tm local {};
        // localtime_r fills the caller's struct instead of a shared one; the time printed is local
        // time.
        localtime_r(&seconds, &local);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
        Say(row.photo.source + "\tbackup of " + row.backupOf.date + " no. " + std::to_string(row.backupOf.number) +
            "\tdisc " + std::to_string(row.discOf.number) + " of " + std::to_string(row.backupOf.discs) + " (" +
            (row.discOf.label.empty() ? std::string("no label") : "label " + row.discOf.label) + ")\t" +
            std::to_string(row.photo.size) + " bytes\t" + when);
    }
    std::fflush(stdout);
    // With no match, a note goes to standard error, and the exit code is 1.
    if (found == 0)
        std::fputs(("Nothing in the catalogue matches \"" + request.text + "\".\n").c_str(), stderr);
    return found > 0 ? 0 : 1;
}
