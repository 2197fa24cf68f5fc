#include "app/RestoreCommand.h"

#include "base/SystemClock.h"
#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/ImageFileBlockSource.h"
#include "restore/core/CatalogueSearch.h"
#include "restore/core/DiscReadSource.h"
#include "restore/core/SetRestore.h"

#include <QString>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One SOURCE of the command line, opened.
struct Disc {
    std::string given;
    std::unique_ptr<ImageFileBlockSource> image;
    std::unique_ptr<LibburnDrive> drive;
    std::unique_ptr<DriveBlockSource> driveBlocks;
    std::unique_ptr<Restore::RestoreSource> source;
    std::optional<Restore::DiscId> id;
};

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

void Complain(const std::string& line) {
    std::fflush(stdout);
    std::fputs(("orvanel: " + line + "\n").c_str(), stderr);
}

// Opens `given` as a folder, an image file or a drive; false with the reason in `error`.
bool OpenDisc(Disc& disc, std::string& error) {
    struct stat info {};
    if (::stat(disc.given.c_str(), &info) != 0) {
        error = "There is no disc image, folder or drive " + disc.given + ".";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        auto folder = std::make_unique<Restore::DiscFolderSource>(disc.given);
        if (!folder->Open(error))
            return false;
        disc.source = std::move(folder);
    } else {
        DiscBlockSource* blocks = nullptr;
        if (S_ISREG(info.st_mode)) {
            disc.image = std::make_unique<ImageFileBlockSource>(disc.given);
            blocks = disc.image.get();
        } else {
            disc.drive = std::make_unique<LibburnDrive>();
            std::string detail;
            if (disc.drive->Open(disc.given, false, detail) != RecordingLibrary::kOk) {
                error = "The drive " + disc.given + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
                return false;
            }
            disc.driveBlocks = std::make_unique<DriveBlockSource>(disc.drive->Handle(), disc.given);
            blocks = disc.driveBlocks.get();
        }
        auto reader = std::make_unique<Restore::DiscReadSource>(*blocks);
        if (!reader->Open(error))
            return false;
        disc.source = std::move(reader);
    }
    disc.id = Restore::ParseLabel(disc.source->Label());
    return true;
}

// Hands the discs of the set to SetRestore in the order given; a disc asked for that is not among them is skipped.
class GivenDiscs : public Restore::DiscRequests {
public:
    explicit GivenDiscs(std::vector<Disc*> discs) : discs_(std::move(discs)) {}
    Reply Ask(const Restore::DiscRequest& request) override {
        if (!request.problem.empty() && next_ > 0)
            Complain(discs_[next_ - 1]->given + ": " + request.problem);
        if (next_ >= discs_.size())
            return {Answer::Skip, nullptr};
        return {Answer::Inserted, discs_[next_++]->source.get()};
    }

private:
    std::vector<Disc*> discs_;
    std::size_t next_ = 0;
};

// "2026-12-13".
std::string Today() {
    const CalendarDate today = SystemClock().Today();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year, today.month, today.day);
    return text;
}

// What a disc's label says of it when it is not one Orvanel gives.
Restore::DiscId Unnumbered(const std::string& label) {
    Restore::DiscId id;
    id.label = label;
    return id;
}

std::string Label(const Restore::DiscId& disc) {
    return disc.label.empty() ? std::string("no label") : "label " + disc.label;
}

// The fullest catalogue the discs carry, else the data folder's; false when there is none.
bool ReadCatalogue(std::vector<Disc>& discs, const AppPaths& paths, Restore::CatalogueRows& rows) {
    std::string scratch = (std::filesystem::temp_directory_path() / "orvanel-restore-XXXXXX").string();
    const bool madeScratch = ::mkdtemp(scratch.data()) != nullptr;
    bool found = false;
    for (Disc& disc : discs) {
        Restore::CatalogueRows carried;
        std::string error;
        if (madeScratch && disc.source && Restore::LoadDiscCatalogue(*disc.source, scratch, carried, error) &&
            (!found || carried.photos.size() > rows.photos.size())) {
            rows = std::move(carried);
            found = true;
        }
    }
    if (madeScratch)
        ::rmdir(scratch.c_str());
    std::string error;
    struct stat info {};
    if (!found && ::stat(paths.CatalogueFile().c_str(), &info) == 0)
        found = Restore::LoadCatalogue(paths.CatalogueFile(), rows, error);
    return found;
}

} // namespace

std::string QtFold(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_C)
        .toLower()
        .toUtf8()
        .toStdString();
}

int RestoreDiscs(const CommandLine::RestoreRequest& request, const AppPaths& paths, const std::string& home) {
    LibrarySession session;
    if (!session.Start()) {
        Complain("the disc libraries (libisofs, libburn) could not be started.");
        return 1;
    }
    bool trouble = false;
    std::vector<Disc> discs;
    for (const std::string& given : request.sources) {
        Disc disc;
        disc.given = given;
        std::string error;
        if (!OpenDisc(disc, error)) {
            Complain(error);
            trouble = true;
            continue;
        }
        discs.push_back(std::move(disc));
    }
    if (discs.empty())
        return 1;

    Restore::CatalogueRows rows;
    const bool catalogued = ReadCatalogue(discs, paths, rows);
    // The backup: the first disc's that the catalogue knows.
    const BackupCatalogue::Backup* backup = nullptr;
    for (const Disc& disc : discs)
        for (const BackupCatalogue::Backup& known : rows.backups)
            if (!backup && catalogued && disc.id && known.date == disc.id->date && known.number == disc.id->backup)
                backup = &known;

    Restore::SetReport report;
    if (backup) {
        std::vector<Disc*> ofTheSet;
        std::vector<int> numbers;
        for (Disc& disc : discs) {
            if (disc.id && disc.id->date == backup->date && disc.id->backup == backup->number) {
                ofTheSet.push_back(&disc);
                numbers.push_back(disc.id->disc);
                continue;
            }
            Complain(disc.given + " is not a disc of the backup of " + backup->date + " (" +
                     (disc.id ? "it is " + Restore::DiscInWords(*disc.id) + ", " + Label(*disc.id)
                              : Label(Unnumbered(disc.source->Label()))) +
                     "); it is left out.");
            trouble = true;
        }
        // Every photograph of the discs given.
        std::vector<Restore::Chosen> chosen;
        for (Restore::Chosen& one : Restore::WholeBackup(rows, backup->id))
            if (std::find(numbers.begin(), numbers.end(), one.disc.disc) != numbers.end())
                chosen.push_back(std::move(one));
        const std::string target =
            request.target.empty() ? Restore::DefaultRestoreFolder(home, backup->date) : request.target;
        Restore::SetRestore restore(std::move(chosen), target, rows.backups);
        GivenDiscs given(ofTheSet);
        report = restore.Run(given, {});
        Say("Restored into " + target + ".");
    } else {
        // Discs no catalogue knows: what they hold below the folder at their root.
        const std::string target =
            request.target.empty() ? Restore::DefaultRestoreFolder(home, Today()) : request.target;
        for (Disc& disc : discs) {
            const Restore::DiscId id = disc.id.value_or(Unnumbered(disc.source->Label()));
            Restore::DiscRestorer restorer(*disc.source, target, id.disc);
            Restore::DiscOutcome outcome = restorer.Run(Restore::PhotosOnDisc(disc.source->Files()), {});
            for (Restore::Restored& one : outcome.restored)
                report.restored.push_back(std::move(one));
            for (Restore::Restored& one : outcome.alreadyThere)
                report.alreadyThere.push_back(std::move(one));
            for (Restore::NotRestored& one : outcome.notRestored)
                report.notRestored.push_back({id, std::move(one)});
            if (outcome.end != Restore::DiscOutcome::End::Finished) {
                report.endMessage = outcome.message.empty() ? disc.given + ": the restore was stopped." : outcome.message;
                break;
            }
        }
        Say("Restored into " + target + ".");
    }

    for (const Restore::SetReport::Missed& missed : report.notRestored) {
        const std::string where = missed.disc.disc > 0 ? Restore::DiscInWords(missed.disc) + " (" + Label(missed.disc) + ")"
                                                       : "the disc " + missed.disc.label;
        Say("Not restored from " + where + ": " + missed.what.text);
    }
    if (!report.endMessage.empty())
        Say(report.endMessage);
    Say(std::to_string(report.restored.size()) + " restored, " + std::to_string(report.alreadyThere.size()) +
        " already there, " + std::to_string(report.notRestored.size()) + " not restorable.");
    std::fflush(stdout);
    return trouble || !report.notRestored.empty() || !report.endMessage.empty() || report.stopped ? 1 : 0;
}

int FindPhotos(const CommandLine::FindRequest& request, const AppPaths& paths) {
    struct stat info {};
    Restore::CatalogueRows rows;
    std::string error;
    if (::stat(paths.CatalogueFile().c_str(), &info) != 0) {
        Complain("there is no catalogue in " + paths.DataFolder() + " (no backup was made with it).");
        return 1;
    }
    if (!Restore::LoadCatalogue(paths.CatalogueFile(), rows, error)) {
        Complain(error);
        return 1;
    }
    const Restore::CatalogueSearch search(request.text, QtFold);
    int found = 0;
    for (const BackupCatalogue::Entry& row : rows.photos) {
        if (!search.Matches(row.photo.discPath))
            continue;
        ++found;
        const std::time_t seconds = static_cast<std::time_t>(row.photo.modified / 1'000'000'000);
        std::tm local {};
        localtime_r(&seconds, &local);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
        Say(row.photo.source + "\tbackup of " + row.backupOf.date + " no. " + std::to_string(row.backupOf.number) +
            "\tdisc " + std::to_string(row.discOf.number) + " of " + std::to_string(row.backupOf.discs) + " (" +
            (row.discOf.label.empty() ? std::string("no label") : "label " + row.discOf.label) + ")\t" +
            std::to_string(row.photo.size) + " bytes\t" + when);
    }
    std::fflush(stdout);
    if (found == 0)
        std::fputs(("Nothing in the catalogue matches \"" + request.text + "\".\n").c_str(), stderr);
    return found > 0 ? 0 : 1;
}
