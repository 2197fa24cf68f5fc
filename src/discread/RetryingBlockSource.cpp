/*
 * Reads through the inner source and, when a read comes up short, retries from the first missing
 * block until the range is whole or that block is given up. Given-up blocks and the total retry
 * time persist across calls.
 */
#include "discread/RetryingBlockSource.h"

std::uint32_t RetryingBlockSource::Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) {
    auto* out = static_cast<char*>(buffer);
    std::uint32_t got = inner_.Read(first, count, buffer, error);
    unsigned attempts = 0;
    // The retry reads the rest of the range from the missing block. Attempts go back to 0 after
    // any progress, so each block has its own `retries`.
    while (got < count) {
        const std::uint32_t block = first + got;
        if (block >= end_ || bad_.count(block))
            break;
        // Block 9 with 8 already given up is given up at once, without a retry.
        const bool nextToDamage = block > 0 && bad_.count(block - 1);
        if (nextToDamage || attempts >= policy_.retries || spent_ >= policy_.retryTime) {
            bad_.insert(block);
            break;
        }
        ++attempts;
        ++retries_;
        const auto started = std::chrono::steady_clock::now();
        const std::uint32_t more = inner_.Read(block, count - got, out + std::size_t{got} * kBlockBytes, error);
        spent_ += std::chrono::steady_clock::now() - started;
        if (more > 0) {
            got += more;
            attempts = 0;
        }
    }
    return got;
}

// The set is ordered, so adjacent blocks merge: {5, 6, 9} gives [5, 7) and [9, 10).
std::vector<BlockRange> RetryingBlockSource::Unreadable() const {
    std::vector<BlockRange> ranges;
    for (const std::uint32_t block : bad_) {
        if (!ranges.empty() && ranges.back().end == block)
            ++ranges.back().end;
        else
            ranges.push_back({block, std::uint64_t{block} + 1});
    }
    return ranges;
}
