/*
 * Reads fixed-size blocks of a disc image file for the check, opening the file when first needed
 * and closing it on destruction.
 */
#include "burn/libburn/ImageFileBlockSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ImageFileBlockSource::~ImageFileBlockSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ImageFileBlockSource::Open(std::string& error) {
    // A second Open keeps the descriptor already open.
    if (fd_ >= 0)
        return true;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The check reads the image from its start to its end.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool ImageFileBlockSource::Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) {
    // Read opens lazily, so a caller need not call Open first.
    if (fd_ < 0 && !Open(error))
        return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t left = static_cast<std::size_t>(count) * kBlockBytes;
    // first is widened before multiplying, so the byte offset of a high block does not wrap in 32
    // bits.
    off_t offset = static_cast<off_t>(first) * static_cast<off_t>(kBlockBytes);
    while (left > 0) {
        // pread may return fewer bytes than asked for, so the loop goes on from where it stopped
        // and retries on EINTR. A zero read means the file is shorter than the blocks asked for.
        const ssize_t got = ::pread(fd_, out, left, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            error = "the image ends before block " + std::to_string(offset / static_cast<off_t>(kBlockBytes));
            return false;
        }
        out += got;
        left -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}
