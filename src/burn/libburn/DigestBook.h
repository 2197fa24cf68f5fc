#pragma once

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
// producer's thread, read by the checksum list that closes the image. Started afresh for each image.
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
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<Key, std::string> digests_;
};
