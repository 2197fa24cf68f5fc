#pragma once

#include "recovery/RecoveryLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DiscBlockSource;

// Checks the recovery data of a disc just written, beside the read-back check of its files: every sector of the
// file system against the CRC the recovery data keeps of it, and every sector of the recovery data itself (its
// header copies, its CRC tables, its parity against theirs). The file system's sectors are handed in as the check
// reads them anyway; the recovery data is read by Finish.
class RecoveryCheck {
public:
    // Looks for the recovery data after the file system of `volumeSectors` (its primary volume descriptor's
    // size) and reads its CRC tables. False when there is none there; Damaged() then says whether what lies there
    // is a damaged header of recovery data, and Problem() what was found.
    bool Open(DiscBlockSource& source, std::uint64_t volumeSectors);
    bool Damaged() const { return damaged_; }
    const RecoveryLayout& Layout() const { return *layout_; }

    // Sectors [first, first + count) of the file system as they were read; `data` null when they could not be.
    void Take(std::uint64_t first, std::uint64_t count, const unsigned char* data);
    // Reads the parity and the last header copy and compares. False when told to stop.
    bool Finish(DiscBlockSource& source, const std::function<bool()>& stopped);

    // What is wrong, in plain words, starting with a small letter ("3 sectors of the recovery data differ from
    // their CRCs (sectors 2400 to 2402)"); "" when nothing is.
    std::string Problem() const;

private:
    void Note(std::uint64_t sector, bool recoveryData);

    std::optional<RecoveryLayout> layout_;
    std::string found_; // what is wrong with the header or the tables themselves
    bool damaged_ = false;
    std::vector<unsigned char> crcTable_;
    std::vector<unsigned char> parityCrcTable_;
    std::vector<bool> checked_;
    std::uint64_t wrongData_ = 0;
    std::uint64_t wrongRecovery_ = 0;
    std::uint64_t firstWrong_ = UINT64_MAX;
    std::uint64_t lastWrong_ = 0;
};
