#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The MD5 of a disc's session (libisofs's), computed on a thread of its own from read buffers handed over in disc
// order. Also the pool of those buffers: a buffer is free again once its MD5 part is done. libisofs must be started.
class SessionDigest {
public:
    // Buffers in flight between the reading and the MD5 thread.
    static constexpr std::size_t kBuffers = 4;

    // `enabled` false: no MD5 is computed, and the buffers are only pooled.
    SessionDigest(std::size_t bufferBytes, bool enabled);
    ~SessionDigest();
    SessionDigest(const SessionDigest&) = delete;
    SessionDigest& operator=(const SessionDigest&) = delete;

    // A free buffer; waits until the MD5 thread gives one back.
    char* Take();
    // Hands `bytes` bytes of `buffer` from `offset` on to the MD5, then frees the buffer. With no bytes, or when
    // the session could not be read whole, the buffer is freed at once.
    void Give(char* buffer, std::size_t offset, std::size_t bytes);
    // A part of the session could not be read: its MD5 cannot match.
    void Fail();
    // Waits for the MD5 of everything handed over; false when a part of the session was missing.
    bool Finish(char md5[16]);

private:
    struct Job {
        char* buffer;
        std::size_t offset;
        std::size_t bytes;
    };

    void Work();

    std::vector<std::vector<char>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char*> free_;
    std::deque<Job> jobs_;
    bool enabled_;
    bool failed_ = false;
    bool working_ = false;
    bool quit_ = false;
    void* context_ = nullptr;
    std::thread thread_;
};
