/*
 * Computes the MD5 on a worker thread that takes buffers handed over by the reader. The reader
 * Takes a free buffer, fills it and Gives it back. The worker then feeds the buffers in first-in,
 * first-out order to libisofs's MD5 and returns each one to the free list. Every shared field is
 * guarded by mutex_, and one condition variable wakes Take, Finish and the worker alike. Finish
 * must come after the last Give.
 */
#include "discread/SessionDigest.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

SessionDigest::SessionDigest(std::size_t bufferBytes, bool enabled) : enabled_(enabled) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
        buffers_.emplace_back(bufferBytes);
        free_.push_back(buffers_.back().data());
    }
    // If the MD5 cannot be started, the object acts as disabled but also as failed, so Finish
    // answers false.
    if (enabled_ && iso_md5_start(&context_) < 0) {
        context_ = nullptr;
        enabled_ = false;
        failed_ = true;
    }
    // Only an enabled digest has a worker. Without one, Give returns buffers to the pool at once.
    if (enabled_)
        thread_ = std::thread([this] { Work(); });
}

SessionDigest::~SessionDigest() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    // The worker leaves only once jobs_ is empty, so jobs already queued are still processed
    // before the join.
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Finish was not reached or returned early: the context is ended to release it, and its digest
    // is discarded.
    if (context_) {
        char ignored[16];
        iso_md5_end(&context_, ignored);
    }
}

char* SessionDigest::Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    char* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void SessionDigest::Give(char* buffer, std::size_t offset, std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        if (bytes == 0 || !enabled_ || failed_)
            free_.push_back(buffer);
        else
            jobs_.push_back({buffer, offset, bytes});
    }
    changed_.notify_all();
}

void SessionDigest::Fail() {
    std::lock_guard lock(mutex_);
    failed_ = true;
}

bool SessionDigest::Finish(char md5[16]) {
    {
        std::unique_lock lock(mutex_);
        // Waiting for working_ as well matters because a job is popped before it is computed. An
        // empty queue alone could still leave one buffer mid-digest.
        changed_.wait(lock, [this] { return jobs_.empty() && !working_; });
        if (failed_ || !context_)
            return false;
    }
    // The worker is idle now, so the context can be ended outside the lock.
    const bool ended = iso_md5_end(&context_, md5) >= 0;
    context_ = nullptr;
    return ended;
}

void SessionDigest::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        const Job job = jobs_.front();
        jobs_.pop_front();
        working_ = true;
        // After Fail, queued jobs are not digested, but their buffers still go back to the pool,
        // so Take does not stall.
        const bool skip = failed_;
        // The lock is released while computing, so Take and Give can proceed on the reading
        // thread.
        lock.unlock();
        if (!skip)
            iso_md5_compute(context_, job.buffer + job.offset, static_cast<int>(job.bytes));
        lock.lock();
        working_ = false;
        free_.push_back(job.buffer);
        changed_.notify_all();
    }
}
