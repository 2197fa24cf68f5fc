#pragma once

#include "discread/RetryingBlockSource.h"
#include "recovery/RecoveryLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DiscBlockSource;

// What a repair found and did. Sectors are 2048 bytes, counted from the disc's first.
struct RepairReport {
    // What was read: "the disc image /home/ann/x.iso", "the disc in /dev/sr0".
    std::string source;
    // The disc carries recovery data (a header copy was found and understood).
    bool found = false;
    RecoveryLayout layout;
    // The repair could not be made (no recovery data, the image could not be written, it was stopped): why, in
    // plain words. Empty when it was made, whether or not every sector could be rebuilt.
    std::string error;

    // Every sector of the image: the file system and the recovery data.
    std::uint64_t sectors = 0;
    // Sectors that could not be read, and sectors that were read but differ from the CRC the recovery data keeps
    // of them (or, for the recovery data's own sectors, from their own checks).
    std::uint64_t unreadable = 0;
    std::uint64_t wrong = 0;
    // Of those, the sectors rebuilt, and the sectors that could not be (zeros in the image).
    std::uint64_t repaired = 0;
    std::uint64_t lost = 0;
    // The file system's sectors rebuilt and lost, as ranges [first, end) in disc order.
    std::vector<BlockRange> repairedData;
    std::vector<BlockRange> lostData;

    // Every sector of the file system is in the image as it was written.
    bool Whole() const { return found && error.empty() && lostData.empty(); }
    // The report as the user reads it: what was read, what was repaired, what is lost.
    std::vector<std::string> Lines() const;
};

// Repairs a disc from its recovery data (docs/recovery-format.md): reads every sector once, from start to end,
// takes a sector that cannot be read, or reads but differs from its CRC, as lost, rebuilds every lost sector whose
// codeword keeps enough of its other sectors, and writes the whole image, file system and recovery data, into an
// image file. Lost sectors of the file system that could not be rebuilt are zeros there, and named in the report.
//
// The recovery data is found by its header: right after the file system (its size from the primary volume
// descriptor), in the last sector (when the size of the disc or image is known), or else anywhere on it.
class RecoveryRepair {
public:
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    explicit RecoveryRepair(Progress progress = {}, std::function<bool()> stopped = {})
        : progress_(std::move(progress)), stopped_(std::move(stopped)) {}

    // Repairs `source` into the file `imagePath` (made or replaced). `blocks` is the size of the disc or image in
    // sectors, where known (an image file's size, a drive's readable capacity).
    RepairReport Repair(DiscBlockSource& source, std::optional<std::uint64_t> blocks,
                        const std::string& imagePath) const;

private:
    Progress progress_;
    std::function<bool()> stopped_;
};
