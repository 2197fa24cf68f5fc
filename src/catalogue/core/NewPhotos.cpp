#include "catalogue/core/NewPhotos.h"

#include "base/Sha256.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"

#include <sys/stat.h>

namespace {

struct FileState {
    bool known = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
};

FileState StateOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {true, static_cast<std::uint64_t>(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

NewPhotos::NewPhotos(std::string logFolder, std::string catalogueFile)
    : logFolder_(std::move(logFolder)), catalogueFile_(std::move(catalogueFile)) {}

NewPhotos::Result NewPhotos::Find(const std::vector<std::string>& listed, std::stop_token stop) const {
    BackupHistory history(logFolder_);
    const std::vector<bool> held = history.Holds(listed);
    Result result;
    BackupCatalogue catalogue(catalogueFile_);
    if (!catalogue.Open()) {
        result.error = catalogue.Error();
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (!held[i])
                result.photos.push_back(listed[i]);
        return result;
    }

    enum class Kind : unsigned char { Same, New, Changed, Moved };
    std::vector<Kind> kinds(listed.size(), Kind::Same);
    std::vector<std::string> heldPaths;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (held[i])
            heldPaths.push_back(listed[i]);
        else
            candidates.push_back(i);
    }

    // Changed since the last disc.
    const auto known = catalogue.KnownPaths(heldPaths);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!held[i])
            continue;
        const auto it = known.find(listed[i]);
        if (it == known.end())
            continue;
        const FileState now = StateOf(listed[i]);
        // A photograph that is gone since the listing is left to the backup to tell.
        if (now.known && (now.size != it->second.size || (it->second.modified != 0 &&
                                                          now.modified != it->second.modified)))
            kinds[i] = Kind::Changed;
    }

    // Moved or renamed: new paths whose contents a disc holds.
    std::vector<BackupCatalogue::Moved> moved;
    std::vector<std::size_t> movedAt;
    const auto sizes = candidates.empty() ? std::set<std::uint64_t>() : catalogue.SizesWithDigest();
    for (const std::size_t i : candidates) {
        kinds[i] = Kind::New;
        if (stop.stop_requested())
            continue;
        const FileState now = StateOf(listed[i]);
        if (!now.known || !sizes.count(now.size))
            continue;
        std::string problem;
        const std::string digest = Sha256::OfFile(listed[i], problem);
        if (digest.empty())
            continue; // an unreadable photograph is new: the backup tells what it could not read
        if (auto copy = catalogue.FindCopy(now.size, digest)) {
            moved.push_back({std::move(*copy), listed[i], now.modified});
            movedAt.push_back(i);
        }
    }
    if (!moved.empty()) {
        // The catalogue first: where the history lacks what the catalogue holds, the next start mends the history.
        std::vector<std::string> paths;
        for (const auto& photo : moved)
            paths.push_back(photo.source);
        if (!catalogue.RecordMoved(moved))
            result.error = catalogue.Error();
        else if (!history.Add(paths))
            result.error = "Orvanel could not add the moved photographs to its backup history " +
                           history.HistoryFile() + ".";
        else {
            for (const std::size_t i : movedAt)
                kinds[i] = Kind::Moved;
            result.moved = moved.size();
        }
    }

    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (kinds[i] == Kind::New || kinds[i] == Kind::Changed)
            result.photos.push_back(listed[i]);
        if (kinds[i] == Kind::Changed)
            ++result.changed;
    }
    return result;
}
