// Speed of the photo folder walk and of the backup history.
#include "BenchSupport.h"
#include "base/LogFolderFile.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using bench::Clock;
using bench::SecondsSince;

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

// Removes a temporary folder with everything in it when it goes out of scope, whichever way the bench ends.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::string folder) : folder_(std::move(folder)) {}
    ~RemovedAtEnd() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::string folder_;
};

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
    std::vector<std::string> listed;
    for (const std::string_view path : FileRecord::Paths(LogFolderFile(log, "dbTemp.txt").ReadAll()))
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
