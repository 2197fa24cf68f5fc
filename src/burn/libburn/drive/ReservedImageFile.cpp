/*
 * Reserves an image name by creating its ".part" file exclusively and keeping it open under an
 * exclusive flock. Commit syncs that file, renames it to its unchecked name without replacing
 * anything, and syncs the folder so the rename lasts. Remove unlinks an uncommitted file before
 * closing the descriptor, so the lock lasts as long as the file; it runs from the destructor, from
 * move assignment and before each Create. RemoveAbandoned deletes only ".iso.part" files whose
 * lock it can take and whose name still leads to the file it opened.
 */
#include "burn/libburn/drive/ReservedImageFile.h"

#include "burn/core/ImageFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    // Any lstat failure other than ENOENT, a permission error say, counts as existing, so a name
    // that cannot be checked is not taken; lstat also sees a dangling symlink.
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void SyncFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, meaning the current directory; a failed open is
    // ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReservedImageFile::~ReservedImageFile() {
    Remove();
}

ReservedImageFile::ReservedImageFile(ReservedImageFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)), committed_(other.committed_) {}

ReservedImageFile& ReservedImageFile::operator=(ReservedImageFile&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        fd_ = std::exchange(other.fd_, -1);
        committed_ = other.committed_;
    }
    return *this;
}

bool ReservedImageFile::Create(const std::string& path, int& error) {
    // Any earlier reservation held by this object is dropped first, unlinking its uncommitted
    // file.
    Remove();
    error = 0;
    // A name in the folder in any form (whole, being written, unchecked, damaged) is never taken again.
    if (ImageFiles::Taken(path))
        return false;
    const std::string unfinished = path + kUnfinishedSuffix;
    const int fd = ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // O_EXCL fails when the ".part" file exists, so a name another write holds reports error
        // 0, like a taken name.
        error = errno == EEXIST ? 0 : errno;
        return false;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Another write may have given its image this name between the look above and the creation.
    if (Exists(path) || Exists(path + ImageFiles::kUncheckedSuffix)) {
        ::unlink(unfinished.c_str());
        ::close(fd);
        // The new file is unlinked and closed, and path_ stays empty, so the failed reservation
        // leaves nothing behind.
        return false;
    }
    path_ = path;
    fd_ = fd;
    committed_ = false;
    return true;
}

bool ReservedImageFile::Commit(std::string& error) {
    const std::string unfinished = UnfinishedPath();
    // Flushing before the rename keeps a crash from leaving an unchecked-named file whose data
    // never reached the disk.
    if (::fsync(fd_) != 0) {
        error = unfinished + ": " + std::strerror(errno);
        return false;
    }
    // RenameNoReplace gives an errno value, 0 on success.
    if (const int failed = ImageFiles::RenameNoReplace(unfinished, UncheckedPath()); failed != 0) {
        error = UncheckedPath() + ": " + std::strerror(failed);
        return false;
    }
    committed_ = true;
    // The folder sync is unchecked: Commit returns true even when it fails.
    SyncFolder(path_);
    return true;
}

void ReservedImageFile::Remove() {
    // A committed file was renamed away, so only an uncommitted one is unlinked.
    if (!path_.empty() && !committed_)
        ::unlink(UnfinishedPath().c_str());
    // Closing last: the lock says "still being written" until the file is gone.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
    committed_ = false;
}

void ReservedImageFile::RemoveAbandoned(const std::string& folder) {
    std::error_code ec;
    // An iteration error, such as a missing folder, ends the scan quietly.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        if (!EndsWith(path, std::string(".iso") + kUnfinishedSuffix) || !it->is_regular_file(ec))
            continue;
        // O_NOFOLLOW rejects a symlink that is_regular_file followed.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A write that still runs holds its lock; one that was killed holds none.
        struct stat opened {};
        struct stat named {};
        // A granted non-blocking lock means no live writer holds the file; matching device and
        // inode against the name confirms that the name still leads to the opened file before it
        // is unlinked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}
