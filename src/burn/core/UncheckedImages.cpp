/*
 * Finds disc images that were written but never read back, runs the missed check on each in turn,
 * and turns each result into an Outcome and then into a message for the user. CheckAll drives the
 * loop. CheckOne asks the recording layer to verify one image file and to keep the bytes of the
 * catalogue the image carries. Record opens a temporary copy of that catalogue to learn which
 * backup and disc the image holds. It then compares that with this computer's catalogue and either
 * records the disc through DiscRecord or only accepts it. Message works on the outcomes alone and
 * keeps no state.
 */
#include "burn/core/UncheckedImages.h"

#include "base/ListedLines.h"
#include "base/SettingsFile.h"
#include "burn/core/DiscRecord.h"
#include "burn/core/ImageFiles.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/DiscCatalogue.h"
#include "disclayout/DiscLayout.h"
#include "wizard/WrittenSet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Built once, on first use, and shared by CheckOne (which file to keep from the image) and Record
// (which kept file to look up), so both name the catalogue by the same path.
const std::string& CataloguePath() {
    static const std::string path = std::string(DiscLayout::kCatalogueFolder) + "/" + DiscCatalogue::kDatabaseName;
    return path;
}

// "disc 1 of 3 of your backup of 13 December 2026" ("backup 2 of ..." for a day's second).
std::string DiscInWords(const BackupCatalogue::Backup& backup, int disc) {
    // For disc 2 of a three-disc backup this gives "disc 2 of 3 of your " followed by WrittenSet's
    // words for the backup's date and number.
    return "disc " + std::to_string(disc) + " of " + std::to_string(backup.discs) + " of your " +
           WrittenSet::BackupInWords(backup.date, backup.number);
}

// "24/12/2026" of "2026-12-24", as the settings keep a backup's date.
std::string SettingsDate(const std::string& date) {
    // Only a string of exactly ten characters is rearranged, by fixed positions (day from 8, month
    // from 5, year from 0). Any other length comes back unchanged, and the separators are not
    // checked.
    return date.size() == 10 ? date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4) : date;
}

// What the check found wrong, in a few words.
std::string Problem(int result, const DiscCheck& check) {
    // Reasons are tried from the most to the least specific: a stop, then the verifier's own
    // error, then file mismatches, then the session checksum, and only then the library's text for
    // the result code. For example, three mismatches give "3 files do not match its checksum
    // (first " plus the first mismatch's path and reason.
    if (result == RecordingLibrary::kVerifyCancelled)
        return "its check was stopped";
    if (!check.error.empty())
        return check.error;
    if (!check.mismatches.empty()) {
        const auto& first = check.mismatches.front();
        const std::string count = std::to_string(check.mismatches.size());
        return (check.mismatches.size() == 1 ? "1 file does not match" : count + " files do not match") +
               " its checksum (first " + first.path + ": " + first.reason + ")";
    }
    if (!check.sessionMatches)
        return "its data does not match the image's own checksum";
    return RecordingLibrary::ResultText(result);
}

} // namespace

std::vector<std::string> UncheckedImages::Find() const {
    // No list is kept here, so CheckAll sees the folder as it is when it starts.
    return ImageFiles::Unchecked(paths_.DiscImageFolder());
}

// Progress goes out before each image with the count done so far, and once more at the end with
// the number of outcomes. For example, three images with a stop during the second give (0,3), then
// (1,3), then (1,3) again at the end, because the stopped image yields no outcome.
std::vector<UncheckedImages::Outcome> UncheckedImages::CheckAll(std::stop_token stop,
                                                               const std::function<void(int, int)>& progress) {
    const std::vector<std::string> images = Find();
    std::vector<Outcome> outcomes;
    // The stop token is tested before each image as well as inside CheckOne, so a stop between
    // images leaves the later ones untouched on disk.
    for (std::size_t i = 0; i < images.size() && !stop.stop_requested(); ++i) {
        if (progress)
            progress(static_cast<int>(i), static_cast<int>(images.size()));
        bool stopped = false;
        Outcome outcome = CheckOne(images[i], stop, stopped);
        // A stopped check is no verdict: its outcome is dropped rather than reported as damaged,
        // and the image keeps its unchecked name for the next start.
        if (stopped)
            break;
        outcomes.push_back(std::move(outcome));
    }
    if (progress)
        progress(static_cast<int>(outcomes.size()), static_cast<int>(images.size()));
    return outcomes;
}

// stopped is only ever set to true here, so the caller must pass it in as false.
UncheckedImages::Outcome UncheckedImages::CheckOne(const std::string& image, std::stop_token stop, bool& stopped) {
    Outcome outcome;
    outcome.image = image;
    VerifyRequest request;
    request.stop = stop;
    // The verifier hands back the bytes of this file from the image; Record finds them in
    // check.kept under the same path.
    request.keep = {CataloguePath()};
    // Orvanel's own files lie at the root; the photographs below the designated folder's name.
    request.isPhotograph = [](const std::string& path) {
        // A path is a photograph only if it has a folder part and its first component is none of
        // the reserved root names. A file at the root has no '/', so the && makes it false even
        // though substr then yields the whole path.
        const std::string top = path.substr(0, path.find('/'));
        return path.find('/') != std::string::npos &&
               std::none_of(DiscLayout::kReservedRootNames.begin(), DiscLayout::kReservedRootNames.end(),
                            [&](const char* name) { return top == name; });
    };
    DiscCheck check;
    const int result = recorder_.VerifyImageFile(image, request, check);
    // A stop seen after the call counts too, whatever the library returned, so a half-finished
    // check is never turned into a Damaged verdict.
    if (result == RecordingLibrary::kVerifyCancelled || stop.stop_requested()) {
        stopped = true;
        return outcome;
    }
    // Both the result code and the check's own verdict must be good: a kOk result with mismatches
    // still makes the image Damaged, and nothing is recorded or renamed.
    if (result != RecordingLibrary::kOk || !check.Passed()) {
        outcome.verdict = Outcome::Verdict::Damaged;
        outcome.problem = Problem(result, check);
        return outcome;
    }
    Record(image, check, outcome);
    return outcome;
}

void UncheckedImages::Record(const std::string& image, const DiscCheck& check, Outcome& outcome) {
    // What the image says of itself: the catalogue it carries holds the disc as it was written, recorded last.
    std::vector<BackupCatalogue::Entry> entries;
    std::vector<BackupCatalogue::Planned> remaining;
    const auto kept = check.kept.find(CataloguePath());
    if (kept != check.kept.end()) {
        // The kept bytes go to a file because BackupCatalogue opens a database by path. The fixed
        // name means each image's copy overwrites the one before.
        const std::string copy = paths_.DataFolder() + "/unchecked-image-catalogue.sqlite";
        std::error_code ec;
        {
            // The stream closes at the end of this block, so the bytes are on disk before the
            // catalogue opens the file.
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(kept->second.data(), static_cast<std::streamsize>(kept->second.size()));
        }
        {
            // The catalogue is scoped so that it is closed before the copy and its companion files
            // are removed below.
            BackupCatalogue carried(copy);
            if (carried.Open()) {
                entries = carried.Entries();
                // The remaining plan is taken only when the carried catalogue's latest unfinished
                // backup has the same date and number as the last entry, that is, when it is the
                // backup this disc belongs to.
                if (auto unfinished = carried.LatestUnfinished(); unfinished && !entries.empty() &&
                                                                  unfinished->backup.date == entries.back().backupOf.date &&
                                                                  unfinished->backup.number == entries.back().backupOf.number)
                    remaining = std::move(unfinished->remaining);
            }
        }
        // All three files are tried whatever happened above; the error code keeps a missing
        // companion from throwing.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(copy + suffix, ec);
    }
    // Entries stay empty when no catalogue was kept, when it could not be opened, or when it held
    // no entries.
    if (entries.empty()) {
        // A good image that does not say which backup it belongs to: it is kept under its final name, and its
        // photographs simply count as new.
        outcome.verdict = Outcome::Verdict::Unknown;
        outcome.problem = DiscRecord::Accept(image);
        // An empty text from Accept means the image is given its final name; otherwise finalName
        // stays the unchecked path.
        outcome.finalName = outcome.problem.empty() ? ImageFiles::FinalName(image) : image;
        return;
    }
    // The last entry decides the backup and disc, since the carried catalogue records this disc
    // last. The disc's checked list is emptied before it is recorded.
    BackupCatalogue::Backup backup = entries.back().backupOf;
    BackupCatalogue::Disc disc = entries.back().discOf;
    disc.image = ImageFiles::FinalName(image);
    disc.checked.clear();
    outcome.disc = DiscInWords(backup, disc.number);

    std::vector<BackupCatalogue::Photo> photos;
    std::vector<BackupCatalogue::Planned> plan;
    for (const auto& entry : entries) {
        // Only entries with the last entry's backup id and disc number are used. For disc 2,
        // entries of disc 1 in the same carried catalogue are skipped.
        if (entry.backupOf.id != backup.id || entry.discOf.number != disc.number)
            continue;
        BackupCatalogue::Photo photo = entry.photo;
        // The digest read back now, which the checksum list on the image vouches for.
        if (const auto digest = check.digests.find(photo.discPath); digest != check.digests.end())
            photo.sha256 = digest->second;
        photos.push_back(photo);
        // Each photograph on this disc is planned for this disc number, and the carried
        // catalogue's remaining plan is appended after them.
        plan.push_back({disc.number, photo.source, photo.discPath, photo.size});
    }
    plan.insert(plan.end(), remaining.begin(), remaining.end());

    // The backup as this computer's catalogue knows it, when it recorded an earlier disc of it.
    bool recorded = false;
    // The carried id has no meaning in this computer's catalogue, so it is zeroed and replaced
    // only by a local backup of the same date and number. An id still 0 further down means the
    // backup is new here.
    backup.id = 0;
    backup.recorded.clear();
    BackupCatalogue catalogue(paths_.CatalogueFile());
    if (catalogue.Open()) {
        for (const auto& known : catalogue.Backups()) {
            if (known.date != backup.date || known.number != backup.number)
                continue;
            backup = known;
            // If several local backups match, the last one decides both the backup and the
            // recorded flag.
            recorded = std::any_of(known.recorded.begin(), known.recorded.end(),
                                   [&](const BackupCatalogue::Disc& d) { return d.number == disc.number; });
        }
    }
    // A disc already in the local catalogue is only accepted, so a stop that came between
    // recording and renaming is finished without recording the disc twice.
    if (recorded) {
        outcome.verdict = Outcome::Verdict::AlreadyRecorded;
        outcome.problem = DiscRecord::Accept(image);
    } else {
        outcome.verdict = Outcome::Verdict::Recorded;
        outcome.photographs = static_cast<int>(photos.size());
        const SettingsFile settings(paths_.SettingsFile());
        const std::vector<std::string> problems =
            DiscRecord::Record(paths_, settings, backup, disc, photos, backup.id == 0 ? plan : std::vector<BackupCatalogue::Planned>{},
                               SettingsDate(backup.date), backup.type, image);
        if (!problems.empty())
            outcome.problem = ListedLines(problems, 5);
    }
    std::error_code ec;
    // The final name is reported only if a file by that name now exists; otherwise the message
    // names the unchecked path that is still on disk.
    outcome.finalName = std::filesystem::exists(disc.image, ec) ? disc.image : image;
}

// Outcomes are joined by blank lines; an empty list gives an empty string.
std::string UncheckedImages::Message(const std::vector<Outcome>& outcomes) {
    std::string text;
    for (const Outcome& outcome : outcomes) {
        if (!text.empty())
            text += "\n\n";
        text += "The disc image " + outcome.image +
                " was written, but Orvanel stopped before it had read it back and checked it. ";
        switch (outcome.verdict) {
        case Outcome::Verdict::Recorded:
            text += "It has been checked now, and every file in it matches its checksum: it is " + outcome.disc +
                    ", named " + outcome.finalName + ", and its " + std::to_string(outcome.photographs) +
                    (outcome.photographs == 1 ? " photograph is" : " photographs are") + " recorded as backed up.";
            break;
        case Outcome::Verdict::AlreadyRecorded:
            text += "It has been checked now, and every file in it matches its checksum: it is " + outcome.disc +
                    ", already recorded as backed up, and is named " + outcome.finalName + ".";
            break;
        case Outcome::Verdict::Unknown:
            text += "It has been checked now and is good, named " + outcome.finalName +
                    ", but it does not say which backup it belongs to, so its photographs are not recorded as backed "
                    "up and count as new.";
            break;
        case Outcome::Verdict::Damaged:
            text += "It has been checked now and did not pass: " + outcome.problem +
                    ". It is not a good backup, and its photographs are not counted as backed up. You may delete "
                    "the file.";
            // continue rather than break, because the problem is already inside this sentence and
            // must not be appended a second time below.
            continue;
        }
        // For the other verdicts a problem means trouble recording or renaming, and it follows on
        // its own line.
        if (!outcome.problem.empty())
            text += "\n" + outcome.problem;
    }
    return text;
}
