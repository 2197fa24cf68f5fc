#pragma once

#include "burn/libburn/image/DigestWorker.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <tuple>

// The SHA-256 digests of the files of an image, taken from the very bytes that went into it, as the image
// producer reads them. A file is known by its identity on the computer (file system, device and inode), so the
// same file put on the disc under two names, which the image holds once, has one digest. Written by the image
// producer's thread (through the worker), read by the checksum list that closes the image. Started afresh for each
// image.
class DigestBook {
public:
    struct Key {
        unsigned int fileSystem = 0;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator<(const Key& other) const {
            return std::tie(fileSystem, device, inode) < std::tie(other.fileSystem, other.device, other.inode);
        }
    };

    void Record(const Key& key, std::string digest);
    std::optional<std::string> Find(const Key& key) const;
    // Forgets every digest, once the worker has finished what it was given.
    void Clear();
    // Hashes the files' bytes beside the image producer.
    DigestWorker& Worker() { return worker_; }
    // Waits until the worker has recorded the digests of everything it was given: Find then knows them.
    void Drain() { worker_.Drain(); }
    // Whether digests are wanted at all (an image without a checksum list has no use for them).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }

private:
    std::atomic<bool> enabled_{true};
    mutable std::mutex mutex_;
    std::map<Key, std::string> digests_;
    // Last, so that it finishes (recording into the book) before the book goes.
    DigestWorker worker_;
};
