// A large library through the code the wizard's steps run, without the windows: the folder step's walk and count,
// the burn step's plan and requirement line, and each disc's record in the catalogue and the history, with the
// program's peak resident memory.
#include "BenchSupport.h"
#include "StepHarness.h"
#include "base/SystemClock.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/core/DiscSetRunner.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "base/AppPaths.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "burn/core/DiscRecord.h"
#include "burn/core/DiscSetPlanner.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FolderScan.h"
#include "catalogue/core/NewPhotos.h"
#include "restore/core/SetRestore.h"

#include <algorithm>
#include <malloc.h>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Timer = bench::Clock;
using bench::SecondsSince;

// The peak resident memory of this process, in MB (VmHWM), since it started or was last reset.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Starts the peak resident memory afresh from what is resident now.
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

// scale DIR [PHOTO_BYTES]: DIR's photographs (bench/make_bench_data.py makes a tree of empty ones; they are planned
// as PHOTO_BYTES each, 3 MB unless given) as a first backup onto BD-25 discs with 10% recovery data, by a Blu-ray
// writer.
int BenchScale(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: orvanel-bench scale DIR [PHOTO_BYTES]\n");
        return 2;
    }
    const std::uint64_t photoBytes = args.size() == 2 ? std::stoull(args[1]) : 3'000'000;
    const std::string data = bench::MakeTempFolder();
    const bench::RemovedAtEnd removed(data);
    const AppPaths paths = AppPaths::InFolder(data);
    if (!paths.EnsureDataFolder() || !SettingsFile(paths.SettingsFile()).EnsureExists()) {
        std::fprintf(stderr, "cannot make the data folder %s\n", data.c_str());
        return 1;
    }

    // The backup's half, whose memory is let go of before the restore's half is measured.
    std::size_t photos = 0, newPhotos = 0;
    int discs = 0;
    std::string requirement, stepRequirement;
    double countSeconds = 0, planSeconds = 0, requirementSeconds = 0, firstCommit = 0, slowestCommit = 0;
    auto start = Timer::now();
    {
        // The folder step: the walk into the pending list, then the count of what is new.
        start = Timer::now();
        LogFolderFile pending(paths.LogFolder(), "dbTemp.txt");
        FolderScan scan(FileFilter::kDefault);
        std::vector<std::string> listed;
        std::error_code made;
        std::filesystem::create_directories(paths.LogFolder(), made);
        if (!pending.Truncate() || (listed = scan.ScanFolder(args[0], pending), !pending.Flush())) {
            std::fprintf(stderr, "cannot write %s\n", pending.FullPath().c_str());
            return 1;
        }
        const auto found = NewPhotos(paths.LogFolder(), paths.CatalogueFile()).Find(listed);
        countSeconds = SecondsSince(start);
        photos = listed.size();
        newPhotos = found.photos.size();

        // The burn step: the plan and its requirement line.
        start = Timer::now();
        DiscSetPlanner planner;
        std::vector<std::pair<std::string, std::uint64_t>> sized;
        sized.reserve(listed.size());
        for (const std::string& path : listed)
            sized.emplace_back(path, photoBytes);
        planner.LoadSized(std::move(sized), args[0], listed);
        planner.ComputeRequirements(true, 0, 10);
        requirement = planner.RequirementText(true);
        planner.PlanDiscs(DiscSetPlanner::DataRoom(25.0e9, 10), MediumKind::BluRay);
        planSeconds = SecondsSince(start);

        // Each disc as it passes its check: the catalogue and the history, as the burn step records it.
        const SettingsFile settings(paths.SettingsFile());
        BackupCatalogue::Backup backup;
        backup.date = "2026-12-13";
        backup.number = 1;
        backup.discs = planner.PlannedDiscs();
        discs = backup.discs;
        backup.folder = args[0];
        std::vector<std::vector<BackupCatalogue::Photo>> byDisc(static_cast<std::size_t>(backup.discs));
        for (const PlannedPhoto& photo : planner.Plan())
            byDisc[static_cast<std::size_t>(photo.disc)].push_back({photo.source, photo.discPath, photo.size, 0, ""});
        std::vector<BackupCatalogue::Planned> plan;
        for (const PlannedPhoto& photo : planner.Plan())
            plan.push_back({photo.disc + 1, photo.source, photo.discPath, photo.size});
        for (int disc = 0; disc < backup.discs; ++disc) {
            const std::string label = "13122026_1_" + std::to_string(disc + 1) + "OF" + std::to_string(backup.discs);
            start = Timer::now();
            const std::vector<std::string> problems =
                DiscRecord::Record(paths, settings, backup, {disc + 1, label, "BD-R", 0, "", "2026-12-13 12:00:00"},
                                   byDisc[static_cast<std::size_t>(disc)], disc == 0 ? plan : std::vector<BackupCatalogue::Planned>{},
                                   "13/12/2026", BackupType::All, "");
            const double seconds = SecondsSince(start);
            if (!problems.empty()) {
                std::fprintf(stderr, "disc %d could not be recorded: %s\n", disc + 1, problems.front().c_str());
                return 1;
            }
            if (disc == 0)
                firstCommit = seconds;
            slowestCommit = std::max(slowestCommit, seconds);
        }

        // The burn step as it opens, from Next on the step before to its requirement line, through its own code: once
        // for everything, once for only the new photographs (none now, every disc being recorded), each with the folder
        // step's listing in hand. The disc-image drive is the writer, with BD-R images.
        if (!settings.SetLastUsedBurner(RecordingLibrary::kDiscImageAddress) ||
            !settings.Set(SettingsFile::kDiscImageType, "BD-R") || !settings.SetImageFolder(args[0])) {
            std::fprintf(stderr, "cannot write the settings file %s\n", paths.SettingsFile().c_str());
            return 1;
        }
        {
            const SystemClock clock;
            LibburnRecordingLibrary recorder(DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder()));
            bench::CallQueue queue;
            bench::ThreadJobs jobs(queue);
            bench::QuietView view;
            bench::GoingOnMessages messages;
            // The folder step's count, as it is now that every disc is recorded: nothing is new.
            const std::vector<std::string> none = NewPhotos(paths.LogFolder(), paths.CatalogueFile()).Find(listed).photos;
            for (const BackupType type : {BackupType::All, BackupType::OnlyNew}) {
                BackupRun run;
                run.listedPhotos = listed;
                run.newPhotos = none;
                run.burnBackupType = type;
                DiscSetRunner session(recorder, messages, clock, view, jobs, run, paths);
                start = Timer::now();
                session.Load();
                session.Opened();
                requirementSeconds = std::max(requirementSeconds, SecondsSince(start));
                if (type == BackupType::All)
                    stepRequirement = view.requirement;
            }
        }
    }
    const double backupRss = PeakResidentMb();
    malloc_trim(0);
    ResetPeakResident();

    // The wizard's "Find a photo" page: the catalogue read once (off the GUI thread, when the page first searches),
    // then each search over every photograph of it.
    start = Timer::now();
    Restore::CatalogueRows rows;
    std::string error;
    if (!Restore::LoadCatalogue(paths.CatalogueFile(), rows, error)) {
        std::fprintf(stderr, "the catalogue could not be read: %s\n", error.c_str());
        return 1;
    }
    const double catalogueLoadSeconds = SecondsSince(start);
    double findMs = 0;
    std::size_t matches = 0;
    for (const char* query : {"event 0123 IMG_00042", "img_0004", "2007/event"}) {
        start = Timer::now();
        matches += Restore::Matching(rows, query).size();
        findMs = std::max(findMs, SecondsSince(start) * 1000);
    }

    std::printf("photos: %zu\nnew: %zu\ndiscs: %d\nrequirement: %s\nstep_requirement: %s\ncount_seconds: %.3f\n"
                "plan_seconds: %.3f\nrequirement_seconds: %.3f\ncommit_seconds: %.3f\ncommit_first_seconds: %.3f\n"
                "catalogue_load_seconds: %.3f\nfind_ms: %.1f\nfind_matches: %zu\nrss_mb: %.1f\nfind_rss_mb: %.1f\n",
                photos, newPhotos, discs, requirement.c_str(), stepRequirement.c_str(), countSeconds, planSeconds,
                requirementSeconds, slowestCommit, firstCommit, catalogueLoadSeconds, findMs, matches, backupRss,
                PeakResidentMb());
    std::printf("find_page_ms: see orvanel-bench find %zu (the find page on the disc, in Chromium)\n", photos);
    return 0;
}
