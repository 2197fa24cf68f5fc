// Speed of the disc set planning, and the plan of a real photo folder.
#include "BenchSupport.h"
#include "base/LogFolderFile.h"
#include "burn/core/DiscSetPlanner.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using bench::Clock;
using bench::SecondsSince;

// What a blank single-layer DVD holds.
constexpr double kDvdBytes = 4'700'372'992.0;
// Above this a medium is taken for a DVD.
constexpr double kLargestCdBytes = 1'000'000'000.0;

// The photos of the plan that are on no disc.
std::size_t Unplaced(const DiscSetPlanner& planner) {
    std::vector<std::string> placed = DiscSetPlanner::SourcesOf(planner.Plan());
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    std::vector<std::string> missing;
    std::set_difference(planner.Files().begin(), planner.Files().end(), placed.begin(), placed.end(),
                        std::back_inserter(missing));
    return missing.size();
}

// plan N: N photos of 1 to 8 MB in N/50 folders, handed over in no order, planned onto DVDs; every disc is then
// selected as the burn step does. No files are needed: the sizes are given.
int PlanSynthetic(long count) {
    const long folders = std::max(1L, count / 50);
    std::vector<std::pair<std::string, std::uint64_t>> photos;
    photos.reserve(static_cast<std::size_t>(count));
    std::uint64_t seed = 12345;
    for (long i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long folder = (i * 7919) % folders;
        char path[128];
        std::snprintf(path, sizeof path, "/home/user/Pictures/Photos/%ld/Folder %05ld/IMG_%07ld.JPG",
                      2000 + folder % 25, folder, i);
        photos.emplace_back(path, 1'000'000 + (seed >> 33) % 7'000'000);
    }

    const auto start = Clock::now();
    DiscSetPlanner planner;
    planner.LoadSized(std::move(photos), "/home/user/Pictures");
    planner.ComputeRequirements(true);
    const double loadSeconds = SecondsSince(start);
    const auto planStart = Clock::now();
    planner.PlanDiscs(kDvdBytes, MediumKind::Dvd);
    const double planSeconds = SecondsSince(planStart);
    const auto selectStart = Clock::now();
    std::size_t selected = 0;
    for (int disc = 0; disc < planner.PlannedDiscs(); ++disc) {
        planner.SelectDisc(disc);
        selected += planner.DiscPhotos().size();
    }
    const double selectSeconds = SecondsSince(selectStart);
    const double seconds = SecondsSince(start);

    // seconds is the whole; its parts: sorting and indexing the list, planning, selecting every disc.
    std::printf("photos: %zu\nfolders: %zu\ndiscs: %d\nselected: %zu\nunplaced: %zu\nload_seconds: %.4f\n"
                "plan_seconds: %.4f\nselect_seconds: %.4f\nseconds: %.4f\n",
                planner.Files().size(), planner.Folders().size(), planner.PlannedDiscs(), selected, Unplaced(planner),
                loadSeconds, planSeconds, selectSeconds, seconds);
    return 0;
}

// plan DIR BYTES: the photos under DIR (walked as the folder step walks it) planned onto discs of BYTES usable
// space (DVDs above 1 GB, CDs otherwise). Discs are numbered from 0, as in the plan.
int PlanFolder(const std::string& folder, double usableBytes) {
    LogFolderFile pending("", "dbTemp.txt"); // only its buffer is used
    FolderScan scan(FileFilter::kDefault);
    scan.ScanFolder(folder, pending);
    std::vector<std::string> files;
    FileRecord::ForEachPath(pending.Buffer(), [&](std::string_view path) { files.emplace_back(path); });

    const auto start = Clock::now();
    DiscSetPlanner planner;
    planner.Load(std::move(files), folder);
    planner.ComputeRequirements(false);
    planner.PlanDiscs(usableBytes, usableBytes > kLargestCdBytes ? MediumKind::Dvd : MediumKind::Cd);
    const double seconds = SecondsSince(start);

    std::printf("photos: %zu\ndiscs: %d\n", planner.Files().size(), planner.PlannedDiscs());
    for (int disc = 0; disc < planner.PlannedDiscs(); ++disc) {
        planner.SelectDisc(disc);
        std::printf("disc %d: files %zu bytes %" PRIu64 "\n", disc, planner.DiscPhotos().size(),
                    planner.PlannedBytes(disc));
    }
    std::printf("root_folder: %s\nunplaced: %zu\nunreadable_folders: %zu\nseconds: %.4f\n",
                planner.DiscPaths().RootFolder().c_str(), Unplaced(planner), scan.UnreadableFolders().size(), seconds);
    return 0;
}

} // namespace

// plan N | plan DIR BYTES
int BenchPlan(const std::vector<std::string>& args) {
    char* end = nullptr;
    if (args.size() == 1) {
        const long count = std::strtol(args[0].c_str(), &end, 10);
        if (*end == '\0' && count > 0)
            return PlanSynthetic(count);
    } else if (args.size() == 2) {
        const double bytes = std::strtod(args[1].c_str(), &end);
        if (*end == '\0' && bytes > 0)
            return PlanFolder(args[0], bytes);
    }
    std::fprintf(stderr, "usage: orvanel-bench plan N\n       orvanel-bench plan DIR BYTES\n");
    return 2;
}
