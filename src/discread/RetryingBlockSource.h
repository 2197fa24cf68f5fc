#pragma once

#include "discread/DiscBlockSource.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// How hard a damaged disc is tried: a block that cannot be read is read again up to `retries` times, and all the
// retries of one reading of a disc take at most `retryTime` together; then the block is given up.
struct RetryPolicy {
    unsigned retries = 3;
    std::chrono::milliseconds retryTime{std::chrono::seconds(60)};
};

// A range of blocks [first, end), or of bytes where a name says so.
struct BlockRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool operator==(const BlockRange&) const = default;
};

// A DiscBlockSource over another that tries a block that cannot be read again (RetryPolicy), and keeps the blocks
// it gave up. A block next to one given up belongs to the same damaged region and is given up at once, and a
// block given up once is not tried again. Reads past `end` (the end of the disc) are never tried again: the
// file system's read-ahead goes there.
class RetryingBlockSource : public DiscBlockSource {
public:
    RetryingBlockSource(DiscBlockSource& inner, RetryPolicy policy) : inner_(inner), policy_(policy) {}

    void SetEnd(std::uint32_t end) { end_ = end; }

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override;
    std::string Name() const override { return inner_.Name(); }

    // The blocks given up, as ranges in disc order.
    std::vector<BlockRange> Unreadable() const;
    bool IsUnreadable(std::uint32_t block) const { return bad_.count(block) != 0; }
    // Reads made again, and the time they took.
    unsigned Retries() const { return retries_; }
    std::chrono::steady_clock::duration RetryTime() const { return spent_; }

private:
    DiscBlockSource& inner_;
    const RetryPolicy policy_;
    std::uint32_t end_ = UINT32_MAX;
    std::set<std::uint32_t> bad_;
    unsigned retries_ = 0;
    std::chrono::steady_clock::duration spent_{};
};
