// A whole set onto the disc-image drive, through the burn step's own set runner without its window: each disc's
// thumbnails, pages, write and check, the next disc's thumbnails made aside while a disc is written (overlapped)
// or only once the disc before it is done (sequential). Also makes photographs to run it on.
#include "BenchSupport.h"
#include "StepHarness.h"
#include "base/AppPaths.h"
#include "base/MessageService.h"
#include "base/SettingsFile.h"
#include "base/SystemClock.h"
#include "burn/core/BurnView.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/core/DiscSetRunner.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"
#include "base/LogFolderFile.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "photoindex/core/ImageLibrary.h"
#include "photoindex/core/StagedPhotoIndex.h"

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::CallQueue;
using bench::GoingOnMessages;
using bench::QuietView;
using bench::ThreadJobs;

// The disc-image drive paced as an optical writer of `bytesPerSecond`: a write ends, and a check's read of the disc
// ends, no sooner than the image's bytes take at that speed. The image is made as fast as ever, so what the
// computer does for it is done early and the rest of the time it waits, as for a real drive. 0: not paced.
class PacedImageDrive : public LibburnRecordingLibrary {
public:
    PacedImageDrive(const DiscImageSettings& settings, double bytesPerSecond)
        : LibburnRecordingLibrary(settings), bytesPerSecond_(bytesPerSecond) {}

    RecordingResult Burn() override {
        double bytes = 0;
        GetImageSize(bytes);
        {
            std::lock_guard lock(mutex_);
            writeStart_ = bench::Clock::now();
            writeBytes_ = bytes;
        }
        return LibburnRecordingLibrary::Burn();
    }
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override {
        LibburnRecordingLibrary::SetBurnDoneEventCallback([this, callback](const std::string& error) {
            bench::Clock::time_point start;
            double bytes = 0;
            {
                std::lock_guard lock(mutex_);
                start = writeStart_;
                bytes = writeBytes_;
            }
            if (error.empty())
                WaitOut(start, bytes);
            callback(error);
        });
    }
    RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) override {
        const auto start = bench::Clock::now();
        double bytes = 0;
        {
            std::lock_guard lock(mutex_);
            bytes = writeBytes_;
        }
        const RecordingResult result = LibburnRecordingLibrary::VerifyDisc(request, check);
        WaitOut(start, bytes);
        return result;
    }

private:
    void WaitOut(bench::Clock::time_point start, double bytes) const {
        if (bytesPerSecond_ > 0)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<bench::Clock::duration>(
                                                      std::chrono::duration<double>(bytes / bytesPerSecond_)));
    }

    double bytesPerSecond_;
    std::mutex mutex_;
    bench::Clock::time_point writeStart_;
    double writeBytes_ = 0;
};

struct SetRun {
    double seconds = 0;
    int discs = 0;
    std::string requirement;
    std::string error;
};

// One whole set of `photos` (listed as the folder step lists them) onto images of `capacity` bytes, in a data
// folder of its own.
SetRun RunSet(const std::string& folder, const std::vector<std::string>& photos, std::uint64_t capacity,
              double bytesPerSecond, bool ahead) {
    SetRun result;
    const std::string data = bench::MakeTempFolder("orvanel-bench-set");
    const bench::RemovedAtEnd removed(data);
    const AppPaths paths(data, ORVANEL_RESOURCES, data);
    const SettingsFile settings(paths.SettingsFile());
    if (!paths.EnsureDataFolder() || !settings.EnsureExists() ||
        !settings.SetLastUsedBurner(RecordingLibrary::kDiscImageAddress) ||
        !settings.Set(SettingsFile::kDiscImageCapacity, std::to_string(capacity)) ||
        !settings.SetImageFolder(folder) || !settings.SetIndexTemplateRequired(true) ||
        !settings.SetIndexTemplate("Simple") || !settings.Set(SettingsFile::kNextDiscAhead, ahead ? "1" : "0")) {
        result.error = "cannot write the settings file " + paths.SettingsFile();
        return result;
    }
    const SystemClock clock;
    DiscImageSettings images = DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder());
    images.clock = &clock;
    PacedImageDrive recorder(images, bytesPerSecond);
    if (const RecordingResult started = recorder.Initialize(); started.code != RecordingLibrary::kInitialized) {
        result.error = "the recording layer could not start: " + started.Text();
        return result;
    }
    CallQueue queue;
    QuietView view;
    GoingOnMessages messages;
    BackupRun run;
    run.burnBackupType = BackupType::All;
    run.listedPhotos = photos;
    StagedPhotoIndex pages(paths);
    ThreadJobs jobs(queue);
    DiscSetRunner session(recorder, messages, clock, view, jobs, run, paths, &pages);
    recorder.SetProcessEventCallback([&](const ProcessInfo& p) { queue.Post([&, p] { session.OnProcess(p); }); });
    recorder.SetFinalizeEventCallback([&] { queue.Post([&] { session.OnFinalize(); }); });
    recorder.SetBurnDoneEventCallback([&](const std::string& e) { queue.Post([&, e] { session.OnBurnDone(e); }); });
    recorder.SetEraseDoneEventCallback([&](const std::string& e) { queue.Post([&, e] { session.OnEraseDone(e); }); });

    const auto start = bench::Clock::now();
    session.Load();
    session.Opened();
    session.CreateDisc();
    // The set runs until it is done, or until the step is ready for another try (a disc that failed).
    while (!view.finished) {
        if (queue.RunOne(std::chrono::milliseconds(100)))
            continue;
        if (view.create && !session.Busy() && !session.Writing()) {
            result.error = messages.warnings.empty() ? "the set stopped" : messages.warnings.back();
            break;
        }
    }
    result.seconds = bench::SecondsSince(start);
    result.discs = session.DiscsInSet();
    result.requirement = view.requirement;
    // Thumbnails still being made aside (none once a set is done) end before the data folder goes.
    jobs.StopAll();
    return result;
}

// A photograph of w × h pixels with enough detail that it compresses as a camera's does.
bool WritePhoto(const std::string& path, unsigned width, unsigned height, std::mt19937& random) {
    FIBITMAP* bitmap = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24);
    if (!bitmap)
        return false;
    const unsigned tint = random();
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            const unsigned noise = random();
            line[3 * x + 0] = static_cast<BYTE>((x * 255 / width + (tint & 0x3f) + (noise & 0x0f)) & 0xff);
            line[3 * x + 1] = static_cast<BYTE>((y * 255 / height + ((tint >> 8) & 0x3f) + ((noise >> 5) & 0x0f)));
            line[3 * x + 2] = static_cast<BYTE>(((x + y) * 127 / (width + height) + ((noise >> 10) & 0x1f)));
        }
    }
    const bool saved = FreeImage_Save(FIF_JPEG, bitmap, path.c_str(), 90);
    FreeImage_Unload(bitmap);
    return saved;
}

} // namespace

// photos OUT N [WIDTH HEIGHT]: N JPEG photographs of WIDTH × HEIGHT pixels (4000 × 3000 unless given), 50 to a
// folder, under OUT.
int BenchPhotos(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: orvanel-bench photos OUT N [WIDTH HEIGHT]\n");
        return 2;
    }
    const int count = std::atoi(args[1].c_str());
    const unsigned width = args.size() == 4 ? static_cast<unsigned>(std::atoi(args[2].c_str())) : 4000;
    const unsigned height = args.size() == 4 ? static_cast<unsigned>(std::atoi(args[3].c_str())) : 3000;
    if (count < 1 || width < 1 || height < 1) {
        std::fprintf(stderr, "N, WIDTH and HEIGHT must be 1 or more\n");
        return 2;
    }
    const ImageLibrary library;
    std::mt19937 random(7);
    std::uint64_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const std::string folder = args[0] + "/event " + std::to_string(1000 + i / 50);
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string path = folder + "/IMG_" + std::to_string(10000 + i) + ".JPG";
        if (!WritePhoto(path, width, height, random)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        bytes += fs::file_size(path, ec);
    }
    std::printf("photos: %d\nbytes: %llu\n", count, static_cast<unsigned long long>(bytes));
    return 0;
}

// set DIR CAPACITY [MB_PER_S]: every photograph under DIR as one backup with a photo index onto disc images of
// CAPACITY bytes, checked, twice: with the next disc's thumbnails made while a disc is written, and one disc after
// the other (NextDiscAhead=1 and 0). With MB_PER_S the disc-image drive writes and reads back no faster than an optical writer of that
// speed (a 6x Blu-ray writer: 27).
int BenchSet(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: orvanel-bench set DIR CAPACITY [MB_PER_S]\n");
        return 2;
    }
    const std::uint64_t capacity = std::strtoull(args[1].c_str(), nullptr, 10);
    if (capacity == 0) {
        std::fprintf(stderr, "CAPACITY must be a number of bytes\n");
        return 2;
    }
    const double megabytesPerSecond = args.size() == 3 ? std::atof(args[2].c_str()) : 0.0;
    if (megabytesPerSecond < 0) {
        std::fprintf(stderr, "MB_PER_S must be 0 or more\n");
        return 2;
    }
    LogFolderFile pending("", "dbTemp.txt"); // only its buffer is used
    FolderScan scan(FileFilter::kDefault);
    const std::vector<std::string> photos = scan.ScanFolder(args[0], pending);
    if (photos.empty()) {
        std::fprintf(stderr, "no photographs under %s (orvanel-bench photos makes some)\n", args[0].c_str());
        return 1;
    }
    // Both runs find the photographs in the page cache.
    std::uint64_t bytes = 0;
    for (const std::string& photo : photos)
        bytes += static_cast<std::uint64_t>(std::max<std::int64_t>(bench::ReadThrough(photo), 0));

    const ImageLibrary library;
    const double pace = megabytesPerSecond * 1e6;
    const SetRun sequential = RunSet(args[0], photos, capacity, pace, false);
    const SetRun overlapped = sequential.error.empty() ? RunSet(args[0], photos, capacity, pace, true) : SetRun{};
    for (const SetRun* run : {&sequential, &overlapped})
        if (!run->error.empty()) {
            std::fprintf(stderr, "the set could not be made: %s\n", run->error.c_str());
            return 1;
        }
    // What the burn step does when the settings leave it open, for the unpaced disc-image drive on this computer.
    std::printf("image_drive_default: %s\n",
                DiscSetRunner::NextDiscAheadHelps(true, std::max(1u, std::thread::hardware_concurrency()))
                    ? "overlapped"
                    : "sequential");
    std::printf("photos: %zu\nbytes: %llu\ndiscs: %d\nrequirement: %s\ndrive_mb_per_s: %s\n"
                "sequential_seconds: %.2f\noverlapped_seconds: %.2f\nspeedup: %.2f\n",
                photos.size(), static_cast<unsigned long long>(bytes), overlapped.discs,
                overlapped.requirement.c_str(),
                megabytesPerSecond > 0 ? std::to_string(megabytesPerSecond).c_str() : "unpaced", sequential.seconds, overlapped.seconds,
                overlapped.seconds > 0 ? sequential.seconds / overlapped.seconds : 0.0);
    return 0;
}
