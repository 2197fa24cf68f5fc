// Speed of the photo folder walk and of the backup history.
#include "BenchSupport.h"
#include "base/LogFolderFile.h"
#include "base/Sha256.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"
#include "catalogue/core/NewPhotos.h"

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using bench::Clock;
using bench::SecondsSince;
using bench::RemovedAtEnd;

std::string TempFolder() {
    return bench::MakeTempFolder();
}

bool CopyInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}


} // namespace

// scan DIR: walks DIR with the default filter and writes the pending list into a temporary log folder.
int BenchScan(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: orvanel-bench scan DIR\n");
        return 2;
    }
    const std::string log = TempFolder();
    const auto start = Clock::now();
    LogFolderFile pending(log, "dbTemp.txt");
    if (!pending.Truncate()) {
        std::fprintf(stderr, "cannot write %s\n", pending.FullPath().c_str());
        return 1;
    }
    FolderScan scan(FileFilter::kDefault);
    scan.ScanFolder(args[0], pending);
    const bool written = pending.Flush();
    const double seconds = SecondsSince(start);
    std::filesystem::remove_all(log);
    std::printf("photos: %zu\nseconds: %.3f\nunreadable_folders: %zu\n", scan.Found(), seconds,
                scan.UnreadableFolders().size());
    return written ? 0 : 1;
}

// count HISTORY PENDING: the new-photograph count of two files in the record format.
int BenchCount(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-bench count HISTORY PENDING\n");
        return 2;
    }
    const std::string log = TempFolder();
    const RemovedAtEnd removed(log);
    if (!CopyInto(args[0], log + "/db.txt") || !CopyInto(args[1], log + "/dbTemp.txt"))
        return 1;
    const auto start = Clock::now();
    // The listing as the folder step holds it, read from the pending list file.
    const std::string pendingText = LogFolderFile(log, "dbTemp.txt").ReadAll();
    std::vector<std::string> listed;
    for (const std::string_view path : FileRecord::Paths(pendingText))
        listed.emplace_back(path);
    const std::size_t count = BackupHistory(log).CountNewFiles(listed);
    const double seconds = SecondsSince(start);
    std::printf("new: %zu\nseconds: %.3f\n", count, seconds);
    return 0;
}

// commit HISTORY PENDING: commits copies of the two files.
int BenchCommit(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-bench commit HISTORY PENDING\n");
        return 2;
    }
    const std::string log = TempFolder();
    const RemovedAtEnd removed(log);
    if (!CopyInto(args[0], log + "/db.txt") || !CopyInto(args[1], log + "/dbTemp.txt"))
        return 1;
    const auto start = Clock::now();
    const bool ok = BackupHistory(log).CommitPending();
    const double seconds = SecondsSince(start);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(log + "/db.txt", ec);
    std::printf("committed: %s\nhistory_bytes: %ju\nseconds: %.3f\n", ok ? "yes" : "no",
                static_cast<uintmax_t>(ec ? 0 : bytes), seconds);
    return ok ? 0 : 1;
}

// moved N MOVED: the folder step's count of N photographs of which MOVED were moved since their disc, against the
// count by path alone that the history made before there was a catalogue. Makes a temporary folder of N small
// photographs (sizes repeat every 4,096 bytes, as many photographs' sizes meet in a large library) in folders of
// 50, a catalogue of one disc holding all of them (the MOVED under their old paths) and a history of the others;
// then walks the folder and counts both ways, each on a warm cache.
int BenchMoved(const std::vector<std::string>& args) {
    const long n = args.size() == 2 ? std::atol(args[0].c_str()) : 0;
    const long moved = args.size() == 2 ? std::atol(args[1].c_str()) : -1;
    if (n <= 0 || moved < 0 || moved > n) {
        std::fprintf(stderr, "usage: orvanel-bench moved N MOVED\n");
        return 2;
    }
    const std::string root = TempFolder();
    const RemovedAtEnd removed(root);
    const std::string photos = root + "/photos";
    const std::string log = root + "/log/";
    std::filesystem::create_directories(log);
    std::vector<std::string> paths;
    std::vector<BackupCatalogue::Photo> onDisc;
    std::vector<std::string> history;
    std::string contents;
    for (long i = 0; i < n; ++i) {
        const std::string folder = photos + "/" + std::to_string(2000 + i / 5000) + "/event " + std::to_string(i / 50);
        if (i % 50 == 0)
            std::filesystem::create_directories(folder);
        const std::string path = folder + "/IMG_" + std::to_string(i) + ".JPG";
        contents.assign(static_cast<std::size_t>(256 + i % 4096), 'x');
        std::memcpy(contents.data(), &i, sizeof i);
        std::ofstream(path, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
        Sha256 digest;
        digest.Update(contents.data(), contents.size());
        struct stat info {};
        ::stat(path.c_str(), &info);
        const std::int64_t modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        // Every n/MOVED-th photograph was moved: the disc holds it under its old path.
        const bool wasMoved = moved > 0 && i % (n / moved) == 0 && i / (n / moved) < moved;
        onDisc.push_back({wasMoved ? root + "/old/IMG_" + std::to_string(i) + ".JPG" : path,
                          "photos/" + std::to_string(i) + ".JPG", contents.size(), modified, digest.HexDigest()});
        if (!wasMoved)
            history.push_back(path);
    }
    {
        BackupCatalogue catalogue(log + BackupCatalogue::kFileName);
        BackupCatalogue::Backup backup;
        backup.date = "2026-12-01";
        backup.number = 1;
        backup.discs = 1;
        if (!catalogue.Open() ||
            !catalogue.RecordDisc(backup, {1, "01122026_1_1OF1", "BD-R", 0, "", ""}, onDisc) ||
            !BackupHistory(log).Commit(history)) {
            std::fprintf(stderr, "cannot make the catalogue: %s\n", catalogue.Error().c_str());
            return 1;
        }
    }

    const auto walk = [&](double& seconds) {
        const auto start = Clock::now();
        LogFolderFile pending(log, "dbTemp.txt");
        FolderScan scan(FileFilter::kDefault);
        std::vector<std::string> listed;
        if (pending.Truncate())
            listed = scan.ScanFolder(photos, pending);
        if (!pending.Flush())
            std::fprintf(stderr, "cannot write %s\n", pending.FullPath().c_str());
        seconds = SecondsSince(start);
        return listed;
    };
    double walkSeconds = 0;
    walk(walkSeconds); // warms the cache
    const std::vector<std::string> listed = walk(walkSeconds);

    auto start = Clock::now();
    const std::size_t byPath = BackupHistory(log).CountNewFiles(listed);
    const double pathSeconds = SecondsSince(start);
    start = Clock::now();
    const auto found = NewPhotos(log, log + BackupCatalogue::kFileName).Find(listed);
    const double countSeconds = SecondsSince(start);
    start = Clock::now();
    const auto again = NewPhotos(log, log + BackupCatalogue::kFileName).Find(listed);
    const double againSeconds = SecondsSince(start);

    std::printf("photos: %zu\nmoved: %zu\nnew_by_path: %zu\nnew: %zu\n", listed.size(), found.moved, byPath,
                found.photos.size());
    std::printf("walk_seconds: %.3f\npath_count_seconds: %.3f\ncount_seconds: %.3f\ncount_again_seconds: %.3f\n",
                walkSeconds, pathSeconds, countSeconds, againSeconds);
    std::printf("folder_step_today_seconds: %.3f\nfolder_step_seconds: %.3f\nratio: %.2f\n",
                walkSeconds + pathSeconds, walkSeconds + countSeconds,
                (walkSeconds + countSeconds) / (walkSeconds + pathSeconds));
    if (!found.error.empty() || !again.error.empty())
        std::fprintf(stderr, "%s%s\n", found.error.c_str(), again.error.c_str());
    return found.error.empty() && again.photos.empty() ? 0 : 1;
}
