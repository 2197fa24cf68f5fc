/*
 * Runs the disc check from the command line. LibburnDiscOpener opens the source and checks it, and
 * the report's lines are printed to standard output. When a report file was named, the same text
 * is also written to it through AtomicFile. The report's verdict becomes the exit code.
 */
#include "app/DiscCheckCommand.h"

#include "base/AtomicFile.h"
#include "app/DiscOpening.h"
#include "discread/DiscFileCheck.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Progress on a terminal: one line, written over.
DiscFileCheck::Progress TerminalProgress() {
    // When standard error is not a terminal, the empty callback is returned, so no progress is
    // drawn.
    if (!::isatty(STDERR_FILENO))
        return {};
    return [](std::uint64_t done, std::uint64_t total) {
        // A total of zero counts as finished, which keeps the division away from zero; 512 done of
        // 2048 prints 25%.
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        std::fprintf(stderr, "\rReading the disc: %d%%", percent);
        std::fflush(stderr);
    };
}

} // namespace

int CheckDisc(const CommandLine::CheckRequest& request) {
    LibburnDiscOpener opener;
    const DiscFileReport report = opener.Check(request.source, TerminalProgress(), {});
    // A carriage return followed by an erase-to-end-of-line clears the progress line before the
    // report prints over it.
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
