/*
 * Lets a repaired image be read as a disc. Repair runs RecoveryRepair into the image file and
 * either removes a failed image or hands it to a new RepairedDisc. Reads then go to the image but
 * stop before any file system sector that could not be rebuilt. Repaired and Lost binary-search
 * the report's sorted ranges, and the destructor removes the image unless Keep was called.
 */
#include "recovery/RepairedDisc.h"

#include <algorithm>
#include <unistd.h>

namespace {

// upper_bound finds the first range starting after `block`; only the one before it can hold it.
// With [10,20) and [30,40), 35 is in [30,40), while 25 falls past [10,20)'s end.
bool Within(const std::vector<BlockRange>& ranges, std::uint64_t block) {
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), block,
                         [](std::uint64_t value, const BlockRange& range) { return value < range.first; });
    return after != ranges.begin() && block < std::prev(after)->end;
}

} // namespace

std::unique_ptr<RepairedDisc> RepairedDisc::Repair(DiscBlockSource& disc, std::optional<std::uint64_t> blocks,
                                                   const std::string& imagePath, RepairReport& report,
                                                   RecoveryRepair::Progress progress, std::function<bool()> stopped) {
    report = RecoveryRepair(std::move(progress), std::move(stopped)).Repair(disc, blocks, imagePath);
    // The image is removed also when no recovery data was found without any error being set.
    if (!report.error.empty() || !report.found) {
        ::unlink(imagePath.c_str());
        return nullptr;
    }
    return std::unique_ptr<RepairedDisc>(new RepairedDisc(disc.Name(), imagePath, report));
}

RepairedDisc::RepairedDisc(std::string name, const std::string& imagePath, RepairReport report)
    : name_(std::move(name)), path_(imagePath), image_(imagePath), report_(std::move(report)) {}

RepairedDisc::~RepairedDisc() {
    if (!keep_)
        ::unlink(path_.c_str());
}

bool RepairedDisc::Repaired(std::uint64_t block) const {
    return Within(report_.repairedData, block);
}

bool RepairedDisc::Lost(std::uint64_t block) const {
    return Within(report_.lostData, block);
}

// Finds the first lost range ending after `first`; when it starts before first + count, the read
// stops at its start, or reads nothing when `first` lies inside it. With [100,105) lost, reading
// 10 from 95 reads 5.
std::uint32_t RepairedDisc::Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) {
    // Only as far as the first lost sector.
    std::uint32_t good = count;
    const auto lost = std::upper_bound(report_.lostData.begin(), report_.lostData.end(), std::uint64_t(first),
                                       [](std::uint64_t value, const BlockRange& range) { return value < range.end; });
    if (lost != report_.lostData.end() && lost->first < std::uint64_t(first) + count)
        good = static_cast<std::uint32_t>(std::max<std::uint64_t>(lost->first, first) - first);
    const std::uint32_t got = good ? image_.Read(first, good, buffer, error) : 0;
    // Set only when the image gave every sector asked for, so an error from the image itself is
    // not overwritten.
    if (got == good && good < count)
        error = "block " + std::to_string(first + good) + " could not be read, nor rebuilt from the recovery data";
    return got;
}
