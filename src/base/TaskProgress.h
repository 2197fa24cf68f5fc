#pragma once

#include <atomic>
#include <cstdint>

// How far a long piece of work has come, as two counters: how many units are done out of how many in all. The
// worker sets them while it runs; the GUI side reads them whenever it likes, from any thread. A total of 0 means
// "not known yet". The two counters are read one at a time, so a reader may see a new `done` with an old `total`
// for a moment; that is good enough for a progress line.
class TaskProgress {
public:
    void SetTotal(std::int64_t total) noexcept { total_.store(total, std::memory_order_relaxed); }
    void SetDone(std::int64_t done) noexcept { done_.store(done, std::memory_order_relaxed); }
    // Adds `count` finished units; safe when several workers share one progress.
    void Advance(std::int64_t count = 1) noexcept { done_.fetch_add(count, std::memory_order_relaxed); }

    std::int64_t Done() const noexcept { return done_.load(std::memory_order_relaxed); }
    std::int64_t Total() const noexcept { return total_.load(std::memory_order_relaxed); }
    // Done / total between 0 and 1; 0 while the total is not known.
    double Fraction() const noexcept {
        const std::int64_t total = Total();
        if (total <= 0)
            return 0.0;
        const double fraction = double(Done()) / double(total);
        return fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    }

private:
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
};
