#include "app/DiscOpening.h"

#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "discread/ImageFileBlockSource.h"
#include "restore/core/DiscReadSource.h"

#include <sys/stat.h>

namespace {

struct Disc : Restore::OpenedDisc {
    std::unique_ptr<ImageFileBlockSource> image;
    std::unique_ptr<LibburnDrive> drive;
    std::unique_ptr<DriveBlockSource> driveBlocks;
    std::unique_ptr<Restore::RestoreSource> source;
    Restore::RestoreSource& Source() override { return *source; }
};

} // namespace

bool LibburnDiscOpener::Start() {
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
        disc->drive = std::make_unique<LibburnDrive>();
        std::string detail;
        if (disc->drive->Open(given, false, detail) != RecordingLibrary::kOk) {
            error = "The drive " + given + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
            return nullptr;
        }
        disc->driveBlocks = std::make_unique<DriveBlockSource>(disc->drive->Handle(), given);
        blocks = disc->driveBlocks.get();
    }
    auto reader = std::make_unique<Restore::DiscReadSource>(*blocks);
    if (!reader->Open(error))
        return nullptr;
    disc->source = std::move(reader);
    return disc;
}

DiscFileReport LibburnDiscOpener::Check(const std::string& given, DiscFileCheck::Progress progress,
                                        std::function<bool()> stopped) {
    const DiscFileCheck check(RetryPolicy{}, std::move(progress), std::move(stopped));
    DiscFileReport report;
    struct stat info {};
    if (::stat(given.c_str(), &info) != 0) {
        report.error = "There is no disc image, folder or drive " + given + ".";
        return report;
    }
    if (S_ISDIR(info.st_mode))
        return check.ReadFolder(given);
    if (!Start()) {
        report.error = "The disc libraries (libisofs, libburn) could not be started.";
        return report;
    }
    if (S_ISREG(info.st_mode)) {
        ImageFileBlockSource image(given);
        return check.ReadDisc(image);
    }
    LibburnDrive drive;
    std::string detail;
    if (drive.Open(given, false, detail) != RecordingLibrary::kOk) {
        report.error = "The drive " + given + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
        return report;
    }
    DriveBlockSource disc(drive.Handle(), given);
    report = check.ReadDisc(disc);
    drive.Release(false);
    return report;
}
