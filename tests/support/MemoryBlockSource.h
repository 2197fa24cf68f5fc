#pragma once

#include "discread/DiscBlockSource.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// A disc held in memory, whose sectors can be made unreadable (a read stops before the first of them, as a
// drive's does) or wrong (read, but not as written). Reads past its end fail as an image file's do.
class MemoryBlockSource : public DiscBlockSource {
public:
    explicit MemoryBlockSource(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t Sectors() const { return bytes_.size() / kBlockBytes; }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }

    // Sectors [first, end) cannot be read.
    void Fail(std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t sector = first; sector < end; ++sector)
            unreadable_.insert(sector);
    }
    // Sector `sector` reads with one byte changed.
    void Corrupt(std::uint64_t sector, std::size_t at = 100) { bytes_[sector * kBlockBytes + at] ^= 0x5A; }
    const std::set<std::uint64_t>& Unreadable() const { return unreadable_; }

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override {
        std::uint32_t good = 0;
        while (good < count && unreadable_.count(std::uint64_t(first) + good) == 0 &&
               std::uint64_t(first) + good < Sectors())
            ++good;
        std::memcpy(buffer, bytes_.data() + std::uint64_t(first) * kBlockBytes, std::size_t(good) * kBlockBytes);
        if (good < count)
            error = "block " + std::to_string(first + good) + " could not be read (simulated damage)";
        return good;
    }
    std::string Name() const override { return "the disc in memory"; }

private:
    std::vector<unsigned char> bytes_;
    std::set<std::uint64_t> unreadable_;
};
