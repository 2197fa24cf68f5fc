#include "app/DiscCheckCommand.h"

#include "base/AtomicFile.h"
#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/DiscFileCheck.h"
#include "discread/ImageFileBlockSource.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress on a terminal: one line, written over.
DiscFileCheck::Progress TerminalProgress() {
    if (!::isatty(STDERR_FILENO))
        return {};
    return [](std::uint64_t done, std::uint64_t total) {
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        std::fprintf(stderr, "\rReading the disc: %d%%", percent);
        std::fflush(stderr);
    };
}

DiscFileReport Check(const std::string& source) {
    DiscFileCheck check(RetryPolicy{}, TerminalProgress());
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) {
        DiscFileReport report;
        report.error = "There is no disc image, folder or drive " + source + ".";
        return report;
    }
    if (S_ISDIR(info.st_mode))
        return check.ReadFolder(source);
    LibrarySession session;
    if (!session.Start()) {
        DiscFileReport report;
        report.error = "The disc libraries (libisofs, libburn) could not be started.";
        return report;
    }
    if (S_ISREG(info.st_mode)) {
        ImageFileBlockSource image(source);
        return check.ReadDisc(image);
    }
    LibburnDrive drive;
    std::string detail;
    if (drive.Open(source, false, detail) != RecordingLibrary::kOk) {
        DiscFileReport report;
        report.error = "The drive " + source + " could not be opened" + (detail.empty() ? "" : ": " + detail) + ".";
        return report;
    }
    DriveBlockSource disc(drive.Handle(), source);
    DiscFileReport report = check.ReadDisc(disc);
    drive.Release(false);
    return report;
}

} // namespace

int CheckDisc(const CommandLine::CheckRequest& request) {
    const DiscFileReport report = Check(request.source);
    if (::isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
    std::string text;
    for (const std::string& line : report.Lines())
        text += line + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (!request.report.empty()) {
        if (!AtomicFile::Replace(request.report, text)) {
            std::fprintf(stderr, "orvanel: the report %s could not be written.\n", request.report.c_str());
            return 1;
        }
    }
    return report.AllGood() ? 0 : 1;
}
