// Speed of the recording layer: a folder tree made into an image file through the disc-image drive, with and
// without its recovery data, and the recovery encoding on its own.
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "recovery/RecoveryEncoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"

namespace {

namespace fs = std::filesystem;

using bench::SecondsSince;

// What an image carries besides the files: the checksum list, the MD5 records, the recovery data; and whether it
// is read back and checked after the write, as the wizard does.
struct Checksums {
    bool list = true;
    bool md5 = true;
    unsigned recoveryPercent = 0;
    bool check = false;
};

// Writes DIR into an image in `folder` through the disc-image drive, with the checksum list and MD5 records every
// disc gets unless `checksums` says otherwise, and checks it when it says so; the image's path, or "" with a
// message.
std::string WriteImage(const std::string& dir, const std::string& folder, Checksums checksums = {}) {
    DiscImageSettings settings;
    settings.folder = folder;
    settings.capacity = std::numeric_limits<std::uint64_t>::max();
    LibburnRecordingLibrary library(settings);

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::string error;
    library.SetBurnDoneEventCallback([&](const std::string& text) {
        std::lock_guard lock(mutex);
        done = true;
        error = text;
        ended.notify_all();
    });

    auto check = [&](const RecordingResult& result, int expected, const char* what) {
        if (result != expected)
            std::fprintf(stderr, "%s: error: %s\n", what, result.Text().c_str());
        return result == expected;
    };
    ProjectOptions options;
    options.label = "ORVANEL BENCH";
    options.checksumList = checksums.list;
    options.md5Records = checksums.md5;
    options.recoveryPercent = checksums.recoveryPercent;
    AddDirParams tree;
    tree.sourceFolder = dir;
    tree.recurse = true;
    tree.mode = AddDirParams::kReplaceExisting;
    if (!check(library.Initialize(), RecordingLibrary::kInitialized, "Initialize") ||
        !check(library.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk, "CreateProject") ||
        !check(library.SetOptions(options), RecordingLibrary::kOk, "SetOptions") ||
        !check(library.AddDir(tree), RecordingLibrary::kOk, "AddDir") ||
        !check(library.SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk, "SetDevice") ||
        !check(library.Burn(), RecordingLibrary::kOk, "Burn"))
        return "";
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done; });
    if (!error.empty()) {
        std::fprintf(stderr, "Burn: error: %s\n", error.c_str());
        return "";
    }
    if (checksums.check) {
        VerifyRequest request;
        request.expectRecovery = checksums.recoveryPercent > 0;
        DiscCheck verdict;
        lock.unlock();
        if (!check(library.VerifyDisc(request, verdict), RecordingLibrary::kOk, "VerifyDisc"))
            return "";
        if (!verdict.Passed()) {
            std::fprintf(stderr, "the image did not pass its check: %s%s\n", verdict.error.c_str(),
                         verdict.recoveryProblem.c_str());
            return "";
        }
    }
    return library.LastImagePath();
}

// The recovery encoding alone: `percent` of recovery data for the image file `image` (read once before, so that
// it comes from the page cache), handed to the encoder in pieces of 1 MiB. Its speed in MB of image per second, or
// -1.
double EncodeSpeed(const std::string& image, unsigned percent) {
    std::FILE* file = std::fopen(image.c_str(), "rb");
    if (!file)
        return -1;
    std::vector<unsigned char> bytes(fs::file_size(image));
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    const auto layout = RecoveryLayout::For(bytes.size() / RecoveryLayout::kSectorBytes, percent);
    if (!read || !layout || bytes.size() % RecoveryLayout::kSectorBytes != 0)
        return -1;
    const auto start = bench::Clock::now();
    RecoveryEncoder encoder(*layout, {});
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
        encoder.Add(bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at));
    if (!encoder.Finish()) {
        std::fprintf(stderr, "recovery encoding: %s\n", encoder.Error().c_str());
        return -1;
    }
    return static_cast<double>(bytes.size()) / SecondsSince(start) / 1e6;
}

// Runs `xorriso -as mkisofs -J -R -o OUT DIR` quietly; false when it cannot be run or fails.
bool RunXorriso(const std::string& dir, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execlp("xorriso", "xorriso", "-as", "mkisofs", "-J", "-R", "-o", out.c_str(), dir.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// iso DIR OUT.iso [--xorriso]: makes a project of DIR (everything in it, recursively) and writes it to OUT.iso
// through the disc-image drive with its checksum list and MD5 records, timing the whole of it; the same without
// the checksums, to show what they cost; and as every disc is written, with 10% of recovery data, and checked after
// the write, beside the same checked write without the recovery data. OUT.iso (without recovery data) is replaced
// when it exists. recovery_mb_per_s is the recovery encoding alone, over OUT.iso. With --xorriso,
// `xorriso -as mkisofs -J -R` makes an image of the same tree first, timed the same way, for comparison.
int BenchIso(const std::vector<std::string>& args) {
    const bool compare = args.size() == 3 && args[2] == "--xorriso";
    if (args.size() != 2 && !compare) {
        std::fprintf(stderr, "usage: orvanel-bench iso DIR OUT.iso [--xorriso]\n");
        return 2;
    }
    const std::string dir = fs::absolute(args[0]).string();
    const fs::path out = fs::absolute(args[1]);
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "not a folder: %s\n", dir.c_str());
        return 2;
    }

    double xorrisoSeconds = 0;
    std::uintmax_t xorrisoBytes = 0;
    if (compare) {
        const std::string xorrisoOut = out.string() + ".xorriso.iso";
        const auto start = bench::Clock::now();
        if (!RunXorriso(dir, xorrisoOut)) {
            std::fprintf(stderr, "xorriso failed or is not installed\n");
            return 1;
        }
        xorrisoSeconds = SecondsSince(start);
        xorrisoBytes = fs::file_size(xorrisoOut);
        fs::remove(xorrisoOut);
    }

    // Every file read once first, so that each write below finds them in the page cache alike.
    std::vector<char> buffer(1 << 20);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        if (FILE* file = std::fopen(entry.path().c_str(), "rb")) {
            while (std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
            }
            std::fclose(file);
        }
    }

    // Images are made beside OUT.iso, so that moving one into place costs nothing. Three rounds, each writing the
    // image as every disc gets it (checksum list and MD5 records), with the MD5 records only, and bare; the medians
    // count. The first image goes to OUT.iso.
    std::string staging = (out.parent_path() / ".orvanel-bench-XXXXXX").string();
    if (!mkdtemp(staging.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    constexpr unsigned kPercent = 10;
    const Checksums kinds[] = {{true, true, 0, false},        {false, true, 0, false}, {false, false, 0, false},
                               {true, true, kPercent, false}, {true, true, 0, true},   {true, true, kPercent, true}};
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    std::vector<double> seconds[kKinds];
    std::uintmax_t bytes[kKinds] = {};
    std::error_code ec;
    for (int round = 0; round < 3; ++round) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const auto start = bench::Clock::now();
            const std::string image = WriteImage(dir, staging, kinds[kind]);
            seconds[kind].push_back(SecondsSince(start));
            if (image.empty()) {
                fs::remove_all(staging);
                return 1;
            }
            bytes[kind] = fs::file_size(image);
            if (kind == 0 && round == 0)
                fs::rename(image, out, ec);
            else
                fs::remove(image, ec);
            if (ec) {
                std::fprintf(stderr, "%s: %s\n", image.c_str(), ec.message().c_str());
                fs::remove_all(staging);
                return 1;
            }
        }
    }
    fs::remove_all(staging);
    double median[kKinds];
    for (int kind = 0; kind < kKinds; ++kind) {
        std::sort(seconds[kind].begin(), seconds[kind].end());
        median[kind] = seconds[kind][1];
    }
    auto speed = [&](int kind) { return bytes[kind] / median[kind]; };
    std::printf("bytes: %ju\nseconds: %.3f\nmb_per_second: %.1f\n", bytes[0], median[0], speed(0) / 1e6);
    std::printf("md5_only_seconds: %.3f\nmd5_only_mb_per_second: %.1f\n", median[1], speed(1) / 1e6);
    std::printf("bare_seconds: %.3f\nbare_mb_per_second: %.1f\n", median[2], speed(2) / 1e6);
    // What the SHA-256 hashing and the list cost, and what all checksums cost.
    std::printf("hashing_throughput_ratio: %.2f\nchecksums_throughput_ratio: %.2f\n", speed(0) / speed(1),
                speed(0) / speed(2));
    // The recovery data: the image with it (its size, and the photographs' image written per second), the checked
    // writes with and without it (the ratio of their speeds over the same photographs), and the encoding alone.
    std::printf("recovery_bytes: %ju\nrecovery_seconds: %.3f\nrecovery_throughput_ratio: %.2f\n", bytes[3], median[3],
                median[0] / median[3]);
    std::printf("checked_seconds: %.3f\nrecovery_checked_seconds: %.3f\nrecovery_checked_throughput_ratio: %.2f\n",
                median[4], median[5], median[4] / median[5]);
    std::printf("recovery_mb_per_s: %.1f\n", EncodeSpeed(out.string(), kPercent));
    if (compare) {
        const double ratio = speed(0) / (xorrisoBytes / xorrisoSeconds);
        std::printf("xorriso_bytes: %ju\nxorriso_seconds: %.3f\nxorriso_mb_per_second: %.1f\nthroughput_ratio: %.2f\n",
                    xorrisoBytes, xorrisoSeconds, xorrisoBytes / xorrisoSeconds / 1e6, ratio);
    }
    return 0;
}
