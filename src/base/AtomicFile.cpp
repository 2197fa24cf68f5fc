/*
 * Replaces a file's contents by writing them to a temporary file beside it, flushing that file to
 * disk and renaming it over the target, so the target holds either its old or its new contents.
 * Replace keeps the existing file's permission bits and deletes the temporary file on any failure.
 * After the rename it flushes the containing folder. WriteAll and FolderOf are the helpers for
 * writing the bytes and finding that folder.
 */
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write may take fewer bytes than asked, so it is called until every byte is written. A call
// interrupted by a signal (EINTR) is retried; any other error gives false.
bool WriteAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// "a/b.txt" gives "a", "/x" gives "/", and a bare "x" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool AtomicFile::Replace(const std::string& path, const std::string& contents) {
    const std::string temp = TemporaryPath(path);
    mode_t mode = 0644;
    struct stat st {};
    // An existing file's permission bits carry over to the replacement; a new file asks for 0644.
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    // close always runs, and its failure counts even when the write had already failed.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::RemoveLeftover(const std::string& path) {
    ::unlink(TemporaryPath(path).c_str());
}
