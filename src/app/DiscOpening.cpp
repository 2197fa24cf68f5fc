/*
 * Turns a path into an opened disc or a check report, and the choice follows what stat finds. A
 * folder is read file by file. A regular file is read as an image of 2048-byte sectors. Anything
 * else is opened as a drive through libburn. An image or a drive yields a DiscBlockSource, and a
 * DiscReadSource reads the file system from it. Disc owns all of these sources, so they live as
 * long as the OpenedDisc handed out. When the file system cannot be read, or later on request,
 * Disc repairs the blocks into an image in the scratch folder and reads that image instead. Start
 * starts the library session only once and keeps its result.
 */
#include "app/DiscOpening.h"

#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "discread/ImageFileBlockSource.h"
#include "recovery/RepairedDisc.h"
#include "recovery/RepairingCheck.h"
#include "restore/core/DiscReadSource.h"

#include <optional>
#include <sys/stat.h>

namespace {

// The size of an image file in sectors; nothing for a drive (its medium's size is what the recovery data's header
// says).
std::optional<std::uint64_t> ImageSectors(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Only whole sectors count: a 4097-byte file gives 2 sectors, and the partial tail is dropped.
    return static_cast<std::uint64_t>(info.st_size) / 2048;
}

// Owns whichever sources one opened disc needs. Members are destroyed in reverse order, so source
// and repairedSource go before the repaired image they read, and driveBlocks goes before the drive
// whose handle it uses.
struct Disc : Restore::OpenedDisc {
    std::unique_ptr<ImageFileBlockSource> image;
    std::unique_ptr<LibburnDrive> drive;
    std::unique_ptr<DriveBlockSource> driveBlocks;
    // Points into image or driveBlocks, whichever was made. It stays null for a folder, which then
    // has nothing to repair.
    DiscBlockSource* blocks = nullptr;
    std::optional<std::uint64_t> sectors;
    std::string scratch;
    // The disc repaired from its recovery data, once it was asked for.
    bool repairTried = false;
    std::unique_ptr<RepairedDisc> repaired;
    std::unique_ptr<Restore::DiscReadSource> repairedSource;
    std::unique_ptr<Restore::RestoreSource> source;

    Restore::RestoreSource& Source() override { return *source; }
    Restore::RestoreSource* Repaired(std::stop_token stop) override {
        // The repair is tried at most once. Later calls, and every call for a folder, return
        // whatever the first attempt left behind, which is null when that attempt failed.
        if (repairTried || !blocks)
            return repairedSource.get();
        repairTried = true;
        const std::string file = RepairImageName(scratch);
        // An empty image name ends the attempt, and the disc stays unrepaired.
        if (file.empty())
            return nullptr;
        RepairReport report;
        // The stop token is passed as a callback that reports whether a stop was requested, so a
        // stopped restore also ends the repair.
        repaired = RepairedDisc::Repair(*blocks, sectors, file, report, {}, [stop] { return stop.stop_requested(); });
        if (!repaired)
            return nullptr;
        auto reader = std::make_unique<Restore::DiscReadSource>(*repaired);
        std::string error;
        // If the repaired image's file system still cannot be opened, repairedSource stays null
        // and so does the result.
        if (reader->Open(error))
            repairedSource = std::move(reader);
        return repairedSource.get();
    }
};

} // namespace

bool LibburnDiscOpener::Start() {
    // Only the first call starts the session. A failed start is not retried: every later call
    // returns the same false.
    if (!tried_) {
        tried_ = true;
        started_ = session_.Start();
    }
    return started_;
}

std::unique_ptr<Restore::OpenedDisc> LibburnDiscOpener::Open(const std::string& given, std::string& error) {
    if (!Start()) {
        error = "The disc libraries (libisofs, libburn) could not be started.";
        return nullptr;
    }
    struct stat info {};
    if (::stat(given.c_str(), &info) != 0) {
        error = "There is no disc image, folder or drive " + given + ".";
        return nullptr;
    }
    auto disc = std::make_unique<Disc>();
    // A folder needs neither blocks nor a repair, because its files are read as they stand.
    if (S_ISDIR(info.st_mode)) {
        auto folder = std::make_unique<Restore::DiscFolderSource>(given);
        if (!folder->Open(error))
            return nullptr;
        disc->source = std::move(folder);
        return disc;
    }
    DiscBlockSource* blocks = nullptr;
    if (S_ISREG(info.st_mode)) {
        disc->image = std::make_unique<ImageFileBlockSource>(given);
        blocks = disc->image.get();
    } else {
        // Anything that is neither a folder nor a regular file, such as a device node, is opened
        // as a drive.
        disc->drive = std::make_unique<LibburnDrive>();
        std::string detail;
        if (disc->drive->Open(given, false, detail) != RecordingLibrary::kOk) {
            error = "The drive " + given + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
            return nullptr;
        }
        disc->driveBlocks = std::make_unique<DriveBlockSource>(disc->drive->Handle(), given);
        blocks = disc->driveBlocks.get();
    }
    disc->blocks = blocks;
    // This is nothing for a drive, because stat finds no regular file there.
    disc->sectors = ImageSectors(given);
    disc->scratch = scratch_;
    auto reader = std::make_unique<Restore::DiscReadSource>(*blocks);
    if (!reader->Open(error)) {
        // Its file system cannot be read: from the disc repaired from its recovery data, when it carries some.
        if (!disc->Repaired({}))
            return nullptr;
        // The failed open's message no longer applies once the repaired disc has opened.
        error.clear();
        // Moving the reader into source leaves repairedSource null. Since repairTried is already
        // set, a later Repaired call returns null instead of a second reader.
        auto whole = std::move(disc->repairedSource);
        disc->source = std::move(whole);
        return disc;
    }
    disc->source = std::move(reader);
    return disc;
}

DiscFileReport LibburnDiscOpener::Check(const std::string& given, DiscFileCheck::Progress progress,
                                        std::function<bool()> stopped) {
    // The check object is used only for folders. Images and drives go through CheckRepairing,
    // which receives the same policy and callbacks.
    const DiscFileCheck check(RetryPolicy{}, progress, stopped);
    DiscFileReport report;
    struct stat info {};
    if (::stat(given.c_str(), &info) != 0) {
        report.error = "There is no disc image, folder or drive " + given + ".";
        return report;
    }
    // Folders are checked before the libraries are started, so they need neither libisofs nor
    // libburn.
    if (S_ISDIR(info.st_mode))
        return check.ReadFolder(given);
    if (!Start()) {
        report.error = "The disc libraries (libisofs, libburn) could not be started.";
        return report;
    }
    if (S_ISREG(info.st_mode)) {
        ImageFileBlockSource image(given);
        // The image's own sector count goes along with it. A drive gets nullopt below instead.
        return CheckRepairing(image, ImageSectors(given), scratch_, RetryPolicy{}, progress, stopped);
    }
    LibburnDrive drive;
    std::string detail;
    if (drive.Open(given, false, detail) != RecordingLibrary::kOk) {
        report.error = "The drive " + given + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
        return report;
    }
    DriveBlockSource disc(drive.Handle(), given);
    report = CheckRepairing(disc, std::nullopt, scratch_, RetryPolicy{}, progress, stopped);
    // The drive is released only after the check has finished. A drive that failed to open has
    // already returned above.
    drive.Release(false);
    return report;
}
