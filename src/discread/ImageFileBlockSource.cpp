/*
 * Reads whole disc blocks from an image file with pread, opening it read-only on first need, and
 * tells whether the path still names the file that was opened. Read resumes reads that are cut
 * short or interrupted. When the file fails or ends, it returns the number of whole blocks filled
 * before that point and puts the reason in `error`.
 */
#include "discread/ImageFileBlockSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ImageFileBlockSource::~ImageFileBlockSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ImageFileBlockSource::Open(std::string& error) {
    // Already open: the descriptor is kept and `error` is left untouched.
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

std::uint32_t ImageFileBlockSource::Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) {
    if (fd_ < 0 && !Open(error))
        return 0;
    auto* out = static_cast<char*>(buffer);
    const std::size_t bytes = static_cast<std::size_t>(count) * kBlockBytes;
    // The block number is widened to off_t before multiplying, so offsets past 4 GiB do not wrap
    // as a 32-bit product would.
    const off_t start = static_cast<off_t>(first) * static_cast<off_t>(kBlockBytes);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(fd_, out + done, bytes - done, start + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A partly filled block is not counted. With two and a half blocks read, 2 is returned
            // and the error names block first + 2.
            const std::uint32_t blocks = static_cast<std::uint32_t>(done / kBlockBytes);
            error = got < 0 ? "block " + std::to_string(first + blocks) + " could not be read (" +
                                  std::strerror(errno) + ")"
                            : "the image ends before block " + std::to_string(first + blocks);
            return blocks;
        }
        done += static_cast<std::size_t>(got);
    }
    return count;
}

bool ImageFileBlockSource::Present() const {
    struct stat named {};
    if (::stat(path_.c_str(), &named) != 0)
        return false;
    if (fd_ < 0)
        return true;
    // A link count of 0 means the opened file was deleted. Another inode or device means the path
    // now names a different file.
    struct stat opened {};
    return ::fstat(fd_, &opened) == 0 && opened.st_nlink > 0 && opened.st_ino == named.st_ino &&
           opened.st_dev == named.st_dev;
}
