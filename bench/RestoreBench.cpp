// Speed of a restore: every photograph of an image restored into a folder through the restore's own disc reader
// and safe copy (DiscReadSource, DiscRestorer: temporary name, fsync, read back, SHA-256, time, rename), and beside
// it osirrox extracting the image and sha256sum checking the files, both from the page cache.
#include "burn/libburn/drive/LibrarySession.h"
#include "discread/ImageFileBlockSource.h"
#include "restore/core/DiscReadSource.h"
#include "restore/core/DiscRestorer.h"
#include "restore/core/RestoreEntry.h"

#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// restore IMAGE DIR: restores every photograph of IMAGE into DIR (read once beforehand, not timed).
int BenchRestore(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-bench restore IMAGE DIR\n");
        return 2;
    }
    const std::string& image = args[0];
    if (bench::ReadThrough(image) < 0) {
        std::fprintf(stderr, "cannot read %s\n", image.c_str());
        return 1;
    }
    LibrarySession session;
    if (!session.Start()) {
        std::fprintf(stderr, "libisofs and libburn could not be started\n");
        return 1;
    }
    ImageFileBlockSource blocks(image);
    Restore::DiscReadSource disc(blocks);
    std::string error;
    const auto start = bench::Clock::now();
    if (!disc.Open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<Restore::Entry> entries = Restore::PhotosOnDisc(disc.Files());
    Restore::DiscRestorer restorer(disc, args[1], Restore::ParseLabel(disc.Label()) ? Restore::ParseLabel(disc.Label())->disc : 0);
    const Restore::DiscOutcome outcome = restorer.Run(entries, {});
    const double seconds = bench::SecondsSince(start);
    std::uint64_t bytes = 0;
    for (const Restore::Restored& one : outcome.restored)
        bytes += one.entry.size;
    for (const Restore::NotRestored& one : outcome.notRestored)
        std::fprintf(stderr, "not restored: %s\n", one.text.c_str());
    if (outcome.end != Restore::DiscOutcome::End::Finished)
        std::fprintf(stderr, "the restore ended early: %s\n", outcome.message.c_str());
    std::printf("files: %zu\nalready_there: %zu\nnot_restored: %zu\nbytes: %llu\nseconds: %.3f\nmb_per_s: %.1f\n",
                outcome.restored.size(), outcome.alreadyThere.size(), outcome.notRestored.size(),
                static_cast<unsigned long long>(bytes), seconds, seconds > 0 ? bytes / 1e6 / seconds : 0.0);
    std::fflush(stdout);

    // osirrox's extraction and sha256sum's check of the same image.
    const std::string folder = bench::MakeTempFolder("orvanel-restore-bench");
    const std::string command = "osirrox -indev " + bench::Quoted(image) + " -extract / " +
                                bench::Quoted(folder + "/disc") + " >/dev/null 2>&1 && cd " +
                                bench::Quoted(folder + "/disc") + " && sha256sum --quiet -c SHA256SUMS >/dev/null";
    const auto otherStart = bench::Clock::now();
    const int status = std::system(command.c_str());
    const double otherSeconds = bench::SecondsSince(otherStart);
    bench::RemoveFolder(folder);
    if (status != 0) {
        std::fprintf(stderr, "osirrox or sha256sum failed on %s\n", image.c_str());
        return 1;
    }
    std::printf("osirrox_seconds: %.3f\nosirrox_mb_per_s: %.1f\n", otherSeconds,
                otherSeconds > 0 ? bytes / 1e6 / otherSeconds : 0.0);
    return outcome.notRestored.empty() && outcome.end == Restore::DiscOutcome::End::Finished ? 0 : 1;
}
