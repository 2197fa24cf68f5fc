#include "catalogue/core/NewPhotos.h"

#include "base/LogFolderFile.h"
#include "base/Sha256.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileRecord.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

struct FileState {
    bool known = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
};

// How many listed photographs a thread reads the states of at a time.
constexpr std::size_t kStateChunk = 512;

// Reads the state of files one after another, opening each folder once: a listing holds a folder's photographs
// together, and a name looked up in an open folder costs less than a whole path.
class FileStates {
public:
    FileStates() = default;
    ~FileStates() { Close(); }
    FileStates(const FileStates&) = delete;
    FileStates& operator=(const FileStates&) = delete;

    FileState Of(const std::string& path) {
        const auto slash = path.rfind('/');
        struct stat info {};
        int result = -1;
        if (slash == std::string::npos) {
            result = ::stat(path.c_str(), &info);
        } else {
            const std::string_view folder(path.data(), slash + 1);
            if (folder != folder_) {
                Close();
                folder_.assign(folder);
                fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            result = fd_ >= 0 ? ::fstatat(fd_, path.c_str() + slash + 1, &info, 0) : ::stat(path.c_str(), &info);
        }
        if (result != 0 || !S_ISREG(info.st_mode))
            return {};
        return {true, static_cast<std::uint64_t>(info.st_size),
                std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }

private:
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    std::string folder_;
    int fd_ = -1;
};

// Calls `work(i)` for every i below `count`, on up to `threads` threads (this one among them), in chunks.
template <typename Work> void ForEachParallel(std::size_t count, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        constexpr std::size_t kChunk = 256;
        for (std::size_t from = next.fetch_add(kChunk); from < count; from = next.fetch_add(kChunk))
            for (std::size_t i = from; i < std::min(count, from + kChunk); ++i)
                work(i);
    };
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads && t * 1024 < count; ++t)
        helpers.emplace_back(run);
    run();
}

// The threads that read file states and contents: reading a large folder's states is mostly waiting on the kernel.
unsigned Threads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace

NewPhotos::NewPhotos(std::string logFolder, std::string catalogueFile)
    : logFolder_(std::move(logFolder)), catalogueFile_(std::move(catalogueFile)) {}

NewPhotos::Result NewPhotos::Find(const std::vector<std::string>& listed, std::stop_token stop) const {
    // What each listed photograph is; decided below.
    enum class Kind : unsigned char { New, Held, Known, Changed, Moved };
    std::vector<Kind> kinds(listed.size(), Kind::New);
    std::vector<BackupCatalogue::Known> known(listed.size());
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        index.emplace(listed[i], i);
    const auto at = [&](std::string_view path) {
        const auto it = index.find(path);
        return it == index.end() ? listed.size() : it->second;
    };

    // The history: the paths backed up so far.
    const std::string history = LogFolderFile(logFolder_, "db.txt").ReadAll();
    FileRecord::ForEachPath(history, [&](std::string_view path) {
        if (const std::size_t i = at(path); i < listed.size())
            kinds[i] = Kind::Held;
    });
    // A path listed twice takes the first one's decision.
    const auto decided = [&](std::size_t i) { return index.find(listed[i])->second; };

    Result result;
    BackupCatalogue catalogue(catalogueFile_);
    if (!catalogue.Open()) {
        result.error = catalogue.Error();
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (kinds[decided(i)] == Kind::New)
                result.photos.push_back(listed[i]);
        return result;
    }

    // What the catalogue holds of each path the history holds (on a thread of its own), while the states of the
    // listed photographs are read.
    std::set<std::uint64_t> sizes;
    std::jthread reader([&] {
        catalogue.ForEachKnown([&](std::string_view source, const BackupCatalogue::Known& k) {
            const std::size_t i = at(source);
            if (i < listed.size() && kinds[i] != Kind::New) {
                kinds[i] = Kind::Known;
                known[i] = k;
            }
        });
        sizes = catalogue.SizesWithDigest();
    });
    std::vector<FileState> states(listed.size());
    const std::size_t chunks = (listed.size() + kStateChunk - 1) / kStateChunk;
    ForEachParallel(chunks, Threads(), [&](std::size_t chunk) {
        FileStates files;
        for (std::size_t i = chunk * kStateChunk; i < std::min(listed.size(), (chunk + 1) * kStateChunk); ++i)
            if (decided(i) == i)
                states[i] = files.Of(listed[i]);
    });
    reader.join();

    // Changed since the last disc. A photograph that is gone since the listing is left to the backup to tell.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const FileState& now = states[i];
        if (decided(i) != i || !now.known)
            continue;
        if (kinds[i] == Kind::Known &&
            (now.size != known[i].size || (known[i].modified != 0 && now.modified != known[i].modified)))
            kinds[i] = Kind::Changed;
        // Moved or renamed: new paths whose contents a checked disc holds. Only photographs of a catalogued size
        // are read.
        if (kinds[i] == Kind::New && sizes.count(now.size))
            candidates.push_back(i);
    }
    std::vector<std::string> digests(candidates.size());
    ForEachParallel(candidates.size(), Threads(), [&](std::size_t c) {
        if (stop.stop_requested())
            return;
        std::string problem;
        digests[c] = Sha256::OfFile(listed[candidates[c]], problem); // unreadable: new, and the backup tells
    });
    std::vector<BackupCatalogue::Moved> moved;
    std::vector<std::size_t> movedAt;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const std::size_t i = candidates[c];
        if (digests[c].empty())
            continue;
        if (auto copy = catalogue.FindCopy(states[i].size, digests[c])) {
            moved.push_back({std::move(*copy), listed[i], states[i].modified});
            movedAt.push_back(i);
        }
    }
    if (!moved.empty()) {
        // The catalogue first: where the history lacks what the catalogue holds, the next start mends the history.
        std::vector<std::string> paths;
        for (const auto& photo : moved)
            paths.push_back(photo.source);
        BackupHistory backupHistory(logFolder_);
        if (!catalogue.RecordMoved(moved))
            result.error = catalogue.Error();
        else if (!backupHistory.Add(paths))
            result.error = "Orvanel could not add the moved photographs to its backup history " +
                           backupHistory.HistoryFile() + ".";
        else {
            for (const std::size_t i : movedAt)
                kinds[i] = Kind::Moved;
            result.moved = moved.size();
        }
    }

    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Kind kind = kinds[decided(i)];
        if (kind == Kind::New || kind == Kind::Changed)
            result.photos.push_back(listed[i]);
        if (kind == Kind::Changed)
            ++result.changed;
    }
    return result;
}
