/*
 * Runs the --repair command from start to finish. It first checks the source and the output name,
 * then starts the disc libraries and wraps the source (an image file, or a drive opened through
 * LibburnDrive) in a RetryingBlockSource. RepairedDisc::Repair reads that source and writes into
 * OUT.part. The repair report is printed, then DiscFileCheck reads the repaired image as a disc
 * and prints its file lines. Only after both passes is the part file kept and renamed to the
 * requested name.
 */
#include "app/RepairCommand.h"

#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/DiscFileCheck.h"
#include "discread/ImageFileBlockSource.h"
#include "discread/RetryingBlockSource.h"
#include "recovery/RepairedDisc.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress on a terminal: one line, written over.
std::function<void(std::uint64_t, std::uint64_t)> TerminalProgress(const char* what) {
    // When standard error is not a terminal, an empty std::function is handed on, so no
    // carriage-return lines end up in a pipe or log file.
    if (!::isatty(STDERR_FILENO))
        return {};
    return [what](std::uint64_t done, std::uint64_t total) {
        // A zero total counts as complete. For example, done 37 of total 200 gives 18 (integer
        // division of 3700 by 200), and total 0 gives 100 instead of dividing by zero.
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        std::fprintf(stderr, "\r%s: %d%%", what, percent);
        std::fflush(stderr);
    };
}

void ClearProgress() {
    // A carriage return followed by erase-to-end-of-line wipes the last percentage line, so the
    // report starts on a clean line. Nothing is written when no progress line was drawn.
    if (::isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "orvanel: %s\n", text.c_str());
    return 1;
}

// Compares device and inode numbers, so another spelling of the same path or a link to it is still
// recognised. A path that cannot be stat'ed never counts as the same file.
bool SameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int RepairDisc(const CommandLine::RepairRequest& request) {
    struct stat info {};
    if (::stat(request.source.c_str(), &info) != 0)
        return Fail("There is no disc image or drive " + request.source + ".");
    if (S_ISDIR(info.st_mode))
        return Fail(request.source + " is a folder: the recovery data lies outside the files a mounted disc shows. "
                                     "Repair the disc in its drive (/dev/sr0) or its image file instead.");
    // The repair writes into IMAGE.part first. Refusing when the source is that very part file
    // stops the repair from writing into what it is reading.
    const std::string part = request.image + ".part";
    std::error_code ec;
    if (std::filesystem::exists(request.image, ec) || SameFile(info, part))
        return Fail("The image " + request.image + " is there already: give a name for a new file.");

    LibrarySession session;
    if (!session.Start())
        return Fail("The disc libraries (libisofs, libburn) could not be started.");
    std::unique_ptr<DiscBlockSource> disc;
    std::optional<std::uint64_t> blocks;
    LibburnDrive drive;
    if (S_ISREG(info.st_mode)) {
        disc = std::make_unique<ImageFileBlockSource>(request.source);
        // Size rounded up to whole blocks: for a block size B, a file of 2B+1 bytes counts 3
        // blocks.
        blocks = (static_cast<std::uint64_t>(info.st_size) + DiscBlockSource::kBlockBytes - 1) /
                 DiscBlockSource::kBlockBytes;
    } else {
        std::string detail;
        if (drive.Open(request.source, false, detail) != RecordingLibrary::kOk)
            return Fail("The drive " + request.source + " could not be opened" + (detail.empty() ? "" : ": " + detail) +
                        ".");
        disc = std::make_unique<DriveBlockSource>(drive.Handle(), request.source);
        // A drive that reports zero readable blocks leaves `blocks` empty, so the repair is given
        // no known length.
        if (const std::uint64_t readable = drive.ReadableBlocks())
            blocks = readable;
    }
    // A block that cannot be read is tried again, as --check does; its damaged neighbours are given up at once.
    RetryingBlockSource retrying(*disc, RetryPolicy{});

    RepairReport report;
    std::unique_ptr<RepairedDisc> repaired =
        RepairedDisc::Repair(retrying, blocks, part, report, TerminalProgress("Reading and repairing the disc"));
    ClearProgress();
    for (const std::string& line : report.Lines())
        std::printf("%s\n", line.c_str());
    // With no repaired disc, only the report is printed, and the exit code is 1.
    if (!repaired) {
        std::fflush(stdout);
        return 1;
    }

    // The repaired image checked as a disc, file by file against its checksum list: what can be restored from it.
    const DiscFileReport files =
        DiscFileCheck(RetryPolicy{0, {}}, TerminalProgress("Checking the repaired image")).ReadDisc(*repaired);
    ClearProgress();
    for (const std::string& line : files.Lines())
        std::printf("%s\n", line.c_str());
    // Released only after both reading passes; `disc` was built on the drive's handle.
    drive.Release(false);

    // Keep is called first, and the reset destroys the RepairedDisc before the part file is
    // renamed.
    repaired->Keep();
    repaired.reset();
    std::filesystem::rename(part, request.image, ec);
    // When the rename fails, the image stays under its .part name, and the message says so.
    if (ec) {
        std::fflush(stdout);
        return Fail("The repaired image could not be named " + request.image + " (" + ec.message() + "); it is " +
                    part + ".");
    }
    std::printf("The repaired image is %s.\n", request.image.c_str());
    std::fflush(stdout);
    // Both a whole repair and all files matching are needed for 0. A written image that has lost
    // or bad files still exits 1.
    return report.Whole() && files.AllGood() ? 0 : 1;
}
