/*
 * Provides the zeroed room for recovery data. Open uses anonymous memory when the size fits the
 * budget, and otherwise a temporary file that is reserved in full and mapped shared. The
 * destructor unmaps and closes whichever was made.
 */
#include "recovery/ParityStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

ParityStore::~ParityStore() {
    if (data_)
        ::munmap(data_, static_cast<std::size_t>(bytes_));
    if (fd_ >= 0)
        ::close(fd_);
}

bool ParityStore::Open(std::uint64_t bytes, std::uint64_t memoryBudget, const std::string& tempFolder,
                       std::string& error) {
    bytes_ = bytes;
    // Zero bytes map nothing: Data() stays null and Open still succeeds.
    if (bytes == 0)
        return true;
    if (bytes <= memoryBudget) {
        // Anonymous private pages start as zeros, so no clearing is needed.
        void* memory = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            // Sizes are given in whole decimal megabytes, rounded down: 2,500,000 bytes read as 2
            // MB.
            error = "there is not enough memory for " + std::to_string(bytes / 1'000'000) + " MB of recovery data";
            return false;
        }
        data_ = static_cast<unsigned char*>(memory);
        return true;
    }
    std::error_code ec;
    const std::string folder = tempFolder.empty() ? std::filesystem::temp_directory_path(ec).string() : tempFolder;
    // O_TMPFILE makes a file in the folder that has no directory entry.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // A file system without unnamed files: a named one, removed at once.
        std::string name = folder + "/.orvanel-parity-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0)
            ::unlink(name.c_str());
    }
    if (fd_ < 0) {
        error =
            "no temporary file for the recovery data could be made in " + folder + " (" + std::strerror(errno) + ")";
        return false;
    }
    // The whole of it reserved now: a full disk is told here, not as a crash while the parity is written.
    if (const int failed = ::posix_fallocate(fd_, 0, static_cast<off_t>(bytes)); failed != 0) {
        // posix_fallocate returns its error number instead of setting errno, hence
        // strerror(failed).
        error = "there is no room for " + std::to_string(bytes / 1'000'000) + " MB of recovery data in " + folder +
                " (" + std::strerror(failed) + ")";
        return false;
    }
    // MAP_SHARED writes through to the file, so the system can page the data out to it rather than
    // to swap.
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (mapped == MAP_FAILED) {
        error = "the temporary file of the recovery data in " + folder + " could not be used (" + std::strerror(errno) +
                ")";
        return false;
    }
    data_ = static_cast<unsigned char*>(mapped);
    return true;
}
