/*
 * Handles one file in a log folder through POSIX calls. FullPath joins the folder and the name,
 * and Truncate and CreateFolderAndTruncate start the file empty. Append adds bytes at the end and
 * cuts the file back to its old length when a write fails. ReadAll reads the file whole. Write
 * gathers text in memory, and Flush appends it in one call and clears it only on success.
 */
#include "base/LogFolderFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "logs" becomes "logs/"; an empty folder stays empty.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

LogFolderFile::LogFolderFile(std::string logFolder) : folder_(WithSlash(std::move(logFolder))) {}

LogFolderFile::LogFolderFile(std::string logFolder, const std::string& name)
    : folder_(WithSlash(std::move(logFolder))), path_(folder_ + name) {}

std::string LogFolderFile::FullPath() const {
    // A path holding the folder text anywhere is used as it is; otherwise the folder goes in
    // front, so "db.txt" becomes "logs/db.txt".
    if (path_.find(folder_) == std::string::npos)
        return folder_ + path_;
    return path_;
}

bool LogFolderFile::Truncate() {
    const int fd = ::open(FullPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

bool LogFolderFile::CreateFolderAndTruncate() {
    struct stat st {};
    if (::stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        ::mkdir(folder_.c_str(), 0755); // one level only; a failure shows in Truncate
    return Truncate();
}

bool LogFolderFile::Append(const std::string& text) {
    // O_APPEND puts every write at the current end of the file.
    const int fd = ::open(FullPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    // The length before writing is the one restored on failure.
    const off_t oldSize = st.st_size;
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!ok) {
        // Leave the file exactly as it was rather than with half a record at its end.
        if (::ftruncate(fd, oldSize) != 0) {
            // Nothing more can be done; the caller learns of the failure.
        }
    }
    // close always runs, and its failure also makes the append fail.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool LogFolderFile::ReadAll(std::string& contents) const {
    contents.clear();
    const int fd = ::open(FullPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The reserve is only a hint from the size; the loop reads until read returns 0.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        contents.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Bytes already read are dropped, so a failure never passes for a shorter file.
    if (!ok)
        contents.clear();
    return ok;
}

std::string LogFolderFile::ReadAll() const {
    std::string contents;
    (void)ReadAll(contents); // an unreadable file reads as empty text
    return contents;
}

bool LogFolderFile::Flush() {
    if (buffer_.empty())
        return true;
    // The buffer is kept on failure, so a later Flush tries the same text again.
    if (!Append(buffer_))
        return false;
    buffer_.clear();
    return true;
}
