#include "burn/core/DiscSetPlanner.h"

#include "base/GroupedNumber.h"
#include "base/TextReplace.h"
#include "recovery/RecoveryLayout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The size of a file as it is now; 0 when it is not there or not a regular file (one that cannot be read is
// planned at its size and left out when its disc is made). `folder` is an open descriptor of its folder and `name`
// its name there, or AT_FDCWD and its whole path.
std::uint64_t ReadSize(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size)
                                                                           : 0;
}

std::uint64_t ReadSize(const std::string& path) {
    return ReadSize(AT_FDCWD, path.c_str());
}

// The sizes of `files[begin, end)` (sorted, so that a folder's files follow each other) into `sizes`: each folder
// is opened once and its files are looked up in it, which spares the system resolving every whole path.
void ReadSizes(const std::vector<std::string>& files, std::size_t begin, std::size_t end,
               std::vector<std::uint64_t>& sizes) {
    int folder = -1;
    std::string_view folderPath;
    for (std::size_t i = begin; i < end; ++i) {
        const std::string& file = files[i];
        const auto slash = file.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            sizes[i] = ReadSize(file);
            continue;
        }
        const std::string_view path(file.data(), slash);
        if (folder < 0 || path != folderPath) {
            if (folder >= 0)
                ::close(folder);
            folder = ::open(std::string(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            folderPath = path;
        }
        sizes[i] = folder >= 0 ? ReadSize(folder, file.c_str() + slash + 1) : ReadSize(file);
    }
    if (folder >= 0)
        ::close(folder);
}

// The folder of a path: up to and including its last "/" ("" when it has none).
std::string_view FolderPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string CountText(int count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

} // namespace

void DiscSetPlanner::Load(std::vector<std::string> files, const std::string& designatedFolder,
                          const std::vector<std::string>& listed) {
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // Two readers share the list: the system answers each one's lookups while the other waits for its own.
    std::vector<std::uint64_t> sizes(files.size(), 0);
    const std::size_t half = files.size() / 2;
    {
        std::jthread other([&] { ReadSizes(files, half, files.size(), sizes); });
        ReadSizes(files, 0, half, sizes);
    }
    std::vector<std::pair<std::string, std::uint64_t>> sized;
    sized.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        sized.emplace_back(std::move(files[i]), sizes[i]);
    Index(std::move(sized), designatedFolder, listed);
}

void DiscSetPlanner::LoadSized(std::vector<std::pair<std::string, std::uint64_t>> files,
                               const std::string& designatedFolder, const std::vector<std::string>& listed) {
    Index(std::move(files), designatedFolder, listed);
}

void DiscSetPlanner::LoadPlan(std::vector<PlannedPhoto> photos, int discs, const std::string& designatedFolder,
                              std::vector<std::string>& missing) {
    std::vector<std::pair<std::string, std::uint64_t>> sized;
    std::vector<PlannedPhoto> kept;
    for (PlannedPhoto& photo : photos) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(photo.source, ec)) {
            missing.push_back(photo.source);
            continue;
        }
        photo.size = ReadSize(photo.source);
        sized.emplace_back(photo.source, photo.size);
        kept.push_back(std::move(photo));
    }
    Index(std::move(sized), designatedFolder, {});
    discs = std::max(discs, 1);
    discEntries_.assign(static_cast<std::size_t>(discs), {});
    discBytes_.assign(static_cast<std::size_t>(discs), 0);
    for (PlannedPhoto& photo : kept) {
        const auto disc = static_cast<std::size_t>(std::clamp(photo.disc, 0, discs - 1));
        discEntries_[disc].push_back(plan_.size());
        discBytes_[disc] += photo.size;
        plan_.push_back(std::move(photo));
    }
    cdCount_ = discs;
    dvdCount_ = discs;
    bluRayCount_ = discs;
}

void DiscSetPlanner::Index(std::vector<std::pair<std::string, std::uint64_t>> files,
                           const std::string& designatedFolder, const std::vector<std::string>& listed) {
    // Byte-wise order: std::string compares its characters as unsigned bytes. Load hands the list over sorted.
    const auto byPath = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(files.begin(), files.end(), byPath))
        std::sort(files.begin(), files.end(), byPath);
    files.erase(
        std::unique(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        files.end());

    files_.clear();
    sizes_.clear();
    folders_.clear();
    folderOf_.clear();
    files_.reserve(files.size());
    sizes_.reserve(files.size());
    totalBytes_ = 0;
    largestBytes_ = 0;
    largestFile_.clear();
    for (auto& [path, size] : files) {
        const std::string_view folder = FolderPart(path);
        if (folders_.empty() || folders_.back() != folder)
            folders_.emplace_back(folder);
        totalBytes_ += size;
        if (size > largestBytes_ || largestFile_.empty()) {
            largestBytes_ = size;
            largestFile_ = path;
        }
        files_.push_back(std::move(path));
        sizes_.push_back(size);
    }
    // Sorted files keep a folder's files together only up to its first sub-folder, so a folder can recur.
    std::sort(folders_.begin(), folders_.end());
    folders_.erase(std::unique(folders_.begin(), folders_.end()), folders_.end());

    folderOf_.reserve(files_.size());
    std::size_t last = 0;
    for (const std::string& file : files_) {
        const std::string_view folder = FolderPart(file);
        if (last >= folders_.size() || folders_[last] != folder)
            last =
                static_cast<std::size_t>(std::lower_bound(folders_.begin(), folders_.end(), folder) - folders_.begin());
        folderOf_.push_back(last);
    }

    discPaths_ = DiscLayout::DiscPaths(designatedFolder, files_, listed);
    cdCount_ = 0;
    dvdCount_ = 0;
    bluRayCount_ = 0;
    ClearPlan();
}

std::uint64_t DiscSetPlanner::SizeOf(const std::string& file) const {
    const auto it = std::lower_bound(files_.begin(), files_.end(), file);
    if (it == files_.end() || *it != file)
        return 0;
    return sizes_[static_cast<std::size_t>(it - files_.begin())];
}

double DiscSetPlanner::DataRoom(double mediumBytes, unsigned recoveryPercent) {
    if (recoveryPercent == 0 || mediumBytes <= 0)
        return mediumBytes;
    constexpr double sector = RecoveryLayout::kSectorBytes;
    const auto sectors = static_cast<std::uint64_t>(mediumBytes / sector);
    return static_cast<double>(RecoveryLayout::DataRoom(sectors, recoveryPercent)) * sector;
}

void DiscSetPlanner::ComputeRequirements(bool withIndex, std::uint64_t reservedPerDisc, unsigned recoveryPercent) {
    std::uint64_t total = totalBytes_;
    if (withIndex)
        total += files_.size() + folders_.size() + kIndexAllowance;
    // A total that is an exact multiple still gets the extra disc, as does an empty backup.
    const auto count = [&](std::uint64_t mediumBytes) {
        const auto discBytes = static_cast<std::uint64_t>(DataRoom(static_cast<double>(mediumBytes), recoveryPercent));
        const std::uint64_t room = discBytes > reservedPerDisc ? discBytes - reservedPerDisc : 1;
        return static_cast<int>(total / room + 1);
    };
    cdCount_ = count(kCdBytes);
    dvdCount_ = count(kDvdBytes);
    bluRayCount_ = count(kBluRayBytes);
}

int DiscSetPlanner::CountOf(MediumKind kind) const {
    switch (kind) {
    case MediumKind::Cd:
        return cdCount_;
    case MediumKind::BluRay:
        return bluRayCount_;
    case MediumKind::Dvd:
    case MediumKind::Unknown:
        break;
    }
    return dvdCount_;
}

std::string DiscSetPlanner::RequirementText(bool bluRayWriter) const {
    return ReplaceRequirements(bluRayWriter ? kBluRayRequirementText : kRequirementText);
}

std::string DiscSetPlanner::ReplaceRequirements(std::string text) const {
    text = ReplaceAll(std::move(text), "[CDREQUIREMENT]", CountText(cdCount_, " CD", " CDs"));
    text = ReplaceAll(std::move(text), "[BDREQUIREMENTS]", CountText(bluRayCount_, " Blu-ray disc", " Blu-ray discs"));
    return ReplaceAll(std::move(text), "[DVDREQUIREMENTS]", CountText(dvdCount_, " DVD", " DVDs"));
}

void DiscSetPlanner::ClearPlan() {
    plan_.clear();
    discEntries_.clear();
    discBytes_.clear();
    discPhotos_.clear();
}

void DiscSetPlanner::PlanDiscs(double usableBytes, MediumKind kind) {
    ClearPlan();
    const double share = kPlanningShare * usableBytes;
    int& count = kind == MediumKind::Cd ? cdCount_ : kind == MediumKind::BluRay ? bluRayCount_ : dvdCount_;

    // Per folder: its files in list order and the bytes of those not yet placed.
    std::vector<std::vector<std::size_t>> folderFiles(folders_.size());
    std::vector<std::uint64_t> folderLeft(folders_.size(), 0);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        folderFiles[folderOf_[i]].push_back(i);
        folderLeft[folderOf_[i]] += sizes_[i];
    }
    std::vector<std::size_t> openFolders(folders_.size());
    for (std::size_t f = 0; f < openFolders.size(); ++f)
        openFolders[f] = f;

    std::vector<bool> placed(files_.size(), false);
    std::vector<double> room;
    std::size_t filesLeft = files_.size();
    std::uint64_t bytesLeft = totalBytes_;
    const auto place = [&](std::size_t file, std::size_t disc) {
        placed[file] = true;
        --filesLeft;
        bytesLeft -= sizes_[file];
        folderLeft[folderOf_[file]] -= sizes_[file];
        discEntries_[disc].push_back(plan_.size());
        discBytes_[disc] += sizes_[file];
        plan_.push_back({files_[file], discPaths_.Of(files_[file]), sizes_[file], static_cast<int>(disc)});
    };

    // The discs the counts promised first; when files are left once they are full, as many more as the bytes left
    // need at the least, planned the same way, until every file has its disc.
    std::size_t batch = static_cast<std::size_t>(std::max(count, 1));
    std::size_t nextSingle = 0; // files before it are all placed
    do {
        const std::size_t firstDisc = room.size();
        room.resize(firstDisc + batch, share);
        discEntries_.resize(room.size());
        discBytes_.resize(room.size(), 0);

        // Whole folders: each onto the first disc that has room for all its files left (a folder exactly as
        // large as the room fits).
        for (std::size_t disc = firstDisc; disc < room.size() && !openFolders.empty(); ++disc) {
            std::size_t kept = 0;
            for (const std::size_t folder : openFolders) {
                if (static_cast<double>(folderLeft[folder]) <= room[disc]) {
                    room[disc] -= static_cast<double>(folderLeft[folder]);
                    for (const std::size_t file : folderFiles[folder])
                        if (!placed[file])
                            place(file, disc);
                } else {
                    openFolders[kept++] = folder;
                }
            }
            openFolders.resize(kept);
        }

        // Single files, in list order, filling each disc before the next (a file exactly as large as the room
        // does not fit). A file that does not fit an empty disc takes that disc on its own.
        std::size_t disc = firstDisc;
        for (; nextSingle < files_.size() && disc < room.size(); ++nextSingle) {
            if (placed[nextSingle])
                continue;
            const double size = static_cast<double>(sizes_[nextSingle]);
            while (disc < room.size() && room[disc] <= size && !discEntries_[disc].empty())
                ++disc;
            if (disc == room.size())
                break;
            room[disc] = room[disc] > size ? room[disc] - size : 0.0;
            place(nextSingle, disc);
        }

        batch = 1;
        if (share > 0)
            batch =
                std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(static_cast<double>(bytesLeft) / share)));
        batch = std::min(batch, std::max<std::size_t>(filesLeft, 1));
    } while (filesLeft > 0);

    // Discs the counts promised but nothing went onto; disc 0 stays, as the disc being made.
    while (discEntries_.size() > 1 && discEntries_.back().empty()) {
        discEntries_.pop_back();
        discBytes_.pop_back();
    }
    count = PlannedDiscs();
}

std::uint64_t DiscSetPlanner::PlannedBytes(int disc) const {
    if (disc < 0 || static_cast<std::size_t>(disc) >= discBytes_.size())
        return 0;
    return discBytes_[static_cast<std::size_t>(disc)];
}

namespace {

std::string FolderOfDiscPath(const std::string& discPath) {
    const std::string::size_type slash = discPath.rfind('/');
    return slash == std::string::npos ? std::string() : discPath.substr(0, slash);
}

} // namespace

std::string DiscSetPlanner::DiscContents(int disc) const {
    if (disc < 0 || static_cast<std::size_t>(disc) >= discEntries_.size())
        return "";
    std::size_t count = 0;
    std::string first, last;
    for (const std::size_t entry : discEntries_[static_cast<std::size_t>(disc)]) {
        const std::string folder = FolderOfDiscPath(plan_[entry].discPath);
        if (count == 0 || folder < first)
            first = folder;
        if (count == 0 || folder > last)
            last = folder;
        ++count;
    }
    if (count == 0)
        return "";
    const std::string photos =
        Grouped(static_cast<std::int64_t>(count)) + (count == 1 ? " photograph" : " photographs");
    if (first == last)
        return photos + ", in the folder " + (first.empty() ? std::string("at the disc's root") : first);
    return photos + ", from the folder " + first + " to " + last;
}

void DiscSetPlanner::SelectDisc(int disc) {
    discPhotos_ = PhotosOf(disc);
}

std::vector<PlannedPhoto> DiscSetPlanner::PhotosOf(int disc) const {
    std::vector<PlannedPhoto> photos;
    if (disc < 0 || static_cast<std::size_t>(disc) >= discEntries_.size())
        return photos;
    photos.reserve(discEntries_[static_cast<std::size_t>(disc)].size());
    for (const std::size_t entry : discEntries_[static_cast<std::size_t>(disc)])
        photos.push_back(plan_[entry]);
    std::sort(photos.begin(), photos.end(),
              [](const PlannedPhoto& a, const PlannedPhoto& b) { return a.source < b.source; });
    return photos;
}

std::vector<std::string> DiscSetPlanner::SourcesOf(const std::vector<PlannedPhoto>& photos) {
    std::vector<std::string> sources;
    sources.reserve(photos.size());
    for (const PlannedPhoto& photo : photos)
        sources.push_back(photo.source);
    return sources;
}

bool DiscSetPlanner::LargestFileCheck(double freeBytes) const {
    return !files_.empty() && static_cast<double>(largestBytes_) > freeBytes;
}
