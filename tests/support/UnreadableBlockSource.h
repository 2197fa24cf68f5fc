#pragma once

#include "discread/DiscBlockSource.h"

#include <climits>
#include <cstdint>
#include <map>
#include <string>

// A disc with damaged places, over a good one: the blocks given to Fail cannot be read, always or the first few
// times they are asked for (a drive that gets a block on a later try). A read stops before the first such block,
// as a drive's does.
class UnreadableBlockSource : public DiscBlockSource {
public:
    explicit UnreadableBlockSource(DiscBlockSource& inner) : inner_(inner) {}

    // Blocks [first, end) fail the next `times` reads that reach them.
    void Fail(std::uint32_t first, std::uint32_t end, unsigned times = UINT_MAX) {
        for (std::uint32_t block = first; block < end; ++block)
            failures_[block] = times;
    }
    // Reads that stopped at `block`.
    unsigned Refusals(std::uint32_t block) const {
        const auto found = refusals_.find(block);
        return found == refusals_.end() ? 0 : found->second;
    }

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override {
        std::uint32_t good = count;
        for (auto at = failures_.lower_bound(first); at != failures_.end() && at->first < first + count; ++at)
            if (at->second > 0) {
                if (at->second != UINT_MAX)
                    --at->second;
                ++refusals_[at->first];
                good = at->first - first;
                error = "block " + std::to_string(at->first) + " could not be read (simulated damage)";
                break;
            }
        if (good == 0)
            return 0;
        const std::uint32_t got = inner_.Read(first, good, buffer, error);
        return got;
    }
    std::string Name() const override { return inner_.Name(); }

private:
    DiscBlockSource& inner_;
    std::map<std::uint32_t, unsigned> failures_;
    std::map<std::uint32_t, unsigned> refusals_;
};
