// Speed of the read-back check: an image checked against its checksum list, and beside it sha256sum over the same
// files (extracted from the image first), both read from the page cache.
#include "burn/libburn/check/DiscVerifier.h"
#include "discread/ImageFileBlockSource.h"
#include "burn/libburn/drive/LibrarySession.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"

namespace {

namespace fs = std::filesystem;

using bench::Clock;
using bench::SecondsSince;
using bench::Quoted;
using bench::ReadThrough;
using bench::RemoveFolder;



// The extracted files, as sha256sum gets them, read once; their bytes.
std::int64_t WarmFiles(const std::string& folder) {
    // Returns the total bytes read, which feeds the sha256sum speed. Reading every file once puts
    // it in the page cache, as the image was for the checker, so both timings leave out disk
    // reads.
    std::int64_t bytes = 0;
    std::error_code ec;
    // With the error_code overload, an error ends the walk quietly and returns the bytes counted
    // so far instead of throwing.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().filename() != "SHA256SUMS")
            bytes += ReadThrough(it->path().string());
    return bytes;
}


} // namespace

// verify IMAGE.iso: checks the image (read once beforehand, not timed), then extracts its files and times
// sha256sum over them.
int BenchVerify(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: orvanel-bench verify IMAGE.iso\n");
        return 2;
    }
    const std::string image = args[0];
    // This untimed read of the whole image warms the page cache, so the verifier below reads from
    // memory; errno from a failed read names the cause.
    if (ReadThrough(image) < 0) {
        std::fprintf(stderr, "cannot read %s: %s\n", image.c_str(), std::strerror(errno));
        return 1;
    }
    // The libraries must be started before the verifier runs; if they cannot be, the bench ends
    // with status 1 and no figures.
    LibrarySession session;
    if (!session.Start()) {
        std::fprintf(stderr, "libisofs and libburn could not be started\n");
        return 1;
    }

    ImageFileBlockSource source(image);
    VerifyRequest request;
    DiscVerifier verifier(source, request);
    DiscCheck check;
    // Only verifier.Run is timed; building the source, request and verifier is not.
    const auto start = Clock::now();
    const int result = verifier.Run(check);
    const double seconds = SecondsSince(start);
    // Mismatches do not fail the bench: with kOk they are counted on stdout, listed on stderr, and
    // the run goes on to sha256sum.
    if (result != RecordingLibrary::kOk) {
        std::fprintf(stderr, "the check failed: %s\n", check.error.c_str());
        return 1;
    }
    // Megabytes are decimal; for example, 700,000,000 bytes read in 3.5 seconds gives 700 / 3.5 =
    // 200.0 mb_per_s.
    const double megabytes = static_cast<double>(verifier.BytesRead()) / 1e6;
    const double speed = seconds > 0 ? megabytes / seconds : 0.0;
    std::printf("files: %lld\nmismatches: %zu\nsession_checked: %d\nsession_matches: %d\n",
                static_cast<long long>(check.files), check.mismatches.size(), check.sessionChecked ? 1 : 0,
                check.sessionMatches ? 1 : 0);
    for (const auto& mismatch : check.mismatches)
        std::fprintf(stderr, "mismatch: %s: %s\n", mismatch.path.c_str(), mismatch.reason.c_str());
    std::printf("bytes_read: %.0f\nseconds: %.3f\nmb_per_s: %.1f\n", megabytes * 1e6, seconds, speed);
    // Flushing before the child commands run gets the checker's figures out even if extraction or
    // hashing is slow or fails.
    std::fflush(stdout);

    // sha256sum over the same files.
    const std::string folder = bench::MakeTempFolder("orvanel-verify-bench");
    // Both paths are quoted for the shell, and osirrox's output is discarded; only its exit status
    // is checked.
    const std::string extract =
        "osirrox -indev " + Quoted(image) + " -extract / " + Quoted(folder + "/disc") + " >/dev/null 2>&1";
    if (std::system(extract.c_str()) != 0) {
        std::fprintf(stderr, "osirrox could not extract %s\n", image.c_str());
        RemoveFolder(folder);
        return 1;
    }
    // The files are warmed before the hashing clock starts, so sha256sum also reads from the page
    // cache. The returned byte count is the amount the hash speed is computed over.
    const std::int64_t fileBytes = WarmFiles(folder + "/disc");
    // The find pattern leaves out SHA256SUMS, as WarmFiles does, so the hashed bytes match
    // fileBytes. -print0 with xargs -0 keeps names with spaces intact, and the hashes themselves
    // are discarded.
    const std::string hash = "cd " + Quoted(folder + "/disc") +
                             " && find . -type f ! -path ./SHA256SUMS -print0 | xargs -0 sha256sum >/dev/null";
    const auto hashStart = Clock::now();
    const int hashed = std::system(hash.c_str());
    const double hashSeconds = SecondsSince(hashStart);
    // The folder is removed before the status is checked, so it goes on both the failing and the
    // succeeding path.
    RemoveFolder(folder);
    if (hashed != 0) {
        std::fprintf(stderr, "sha256sum failed\n");
        return 1;
    }
    // A ratio above 1 means the checker beat sha256sum; for example, 200 mb_per_s against 400
    // gives 0.50.
    const double hashSpeed = hashSeconds > 0 ? static_cast<double>(fileBytes) / 1e6 / hashSeconds : 0.0;
    std::printf("sha256sum_bytes: %lld\nsha256sum_seconds: %.3f\nsha256sum_mb_per_s: %.1f\nratio: %.2f\n",
                static_cast<long long>(fileBytes), hashSeconds, hashSpeed, hashSpeed > 0 ? speed / hashSpeed : 0.0);
    return 0;
}
