// Speed of the thumbnail pass.
#include "BenchSupport.h"
#include "base/LogFolderFile.h"
#include "base/TaskProgress.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderScan.h"
#include "photoindex/core/ThumbnailMaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// thumbs DIR OUT [THREADS]: thumbnails of every photograph under DIR (default filter, sorted as the burn step
// sorts a disc's list) into OUT, by THREADS workers (2 when not given).
int BenchThumbs(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: orvanel-bench thumbs DIR OUT [THREADS]\n");
        return 2;
    }
    const int threads = args.size() == 3 ? std::atoi(args[2].c_str()) : 2;
    if (threads < 1) {
        std::fprintf(stderr, "THREADS must be 1 or more\n");
        return 2;
    }
    LogFolderFile pending("", "dbTemp.txt"); // only its buffer is used
    FolderScan scan(FileFilter::kDefault);
    scan.ScanFolder(args[0], pending);
    std::vector<std::string> photos;
    FileRecord::ForEachPath(pending.Buffer(), [&](std::string_view path) { photos.emplace_back(path); });
    std::sort(photos.begin(), photos.end());

    TaskProgress progress;
    const auto start = bench::Clock::now();
    const ThumbnailSet set = ThumbnailMaker::Make(photos, args[1], std::stop_token(), progress, threads);
    const double seconds = bench::SecondsSince(start);
    const auto made = std::count_if(set.names.begin(), set.names.end(), [](const auto& name) { return !name.empty(); });
    std::printf("photos: %zu\nseconds: %.3f\nthumbnails: %td\nthreads: %d\nphotos_per_second: %.1f\n", photos.size(),
                seconds, made, threads, seconds > 0 ? photos.size() / seconds : 0.0);
    return 0;
}
