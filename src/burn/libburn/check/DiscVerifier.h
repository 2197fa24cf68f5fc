#pragma once

#include "burn/core/RecordingLibrary.h"

#include <cstdint>
#include <functional>

class DiscBlockSource;

// Reads a written disc back and checks it: every file its checksum list ("SHA256SUMS" at the root) names is read
// from the disc and its SHA-256 compared with the list, files on the disc that the list leaves out are named, and
// where the image records an MD5 checksum of its session (libisofs's, or xorriso's "-md5 on"), the session's blocks
// are compared with it too.
//
// The disc is read once, from its start to its end, in large reads: the file system comes first (through libisofs,
// which tells where each file's data lies), then the files' data in the order it lies on the disc, the SHA-256 of
// each file and the MD5 of the session computed as the blocks go by (the MD5 on a thread of its own). A file whose
// data cannot be read that way (a filtered or scattered file, which Orvanel does not write) is read through
// libisofs afterwards.
//
// libisofs must be started (a LibrarySession) while a check runs. One verifier makes one check.
class DiscVerifier {
public:
    // Blocks read at once.
    static constexpr std::uint32_t kReadBlocks = 1024;

    DiscVerifier(DiscBlockSource& source, const VerifyRequest& request) : source_(source), request_(request) {}
    DiscVerifier(const DiscVerifier&) = delete;
    DiscVerifier& operator=(const DiscVerifier&) = delete;

    // A second reason to stop early besides the request's stop token, asked now and then from the checking thread.
    void SetAbandoned(std::function<bool()> abandoned) { abandoned_ = std::move(abandoned); }

    // Makes the check. RecordingLibrary::kOk when it was made (whether the disc passed is in `check`),
    // kDiscUnreadable when the disc could not be read or holds no usable checksum list (the reason in
    // `check.error`), kVerifyCancelled when told to stop (`check.error` says so).
    int Run(DiscCheck& check);

    // Bytes read from the disc by the last Run.
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    DiscBlockSource& source_;
    const VerifyRequest& request_;
    std::function<bool()> abandoned_;
    std::uint64_t bytesRead_ = 0;
};
