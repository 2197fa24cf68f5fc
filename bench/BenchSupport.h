#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Shared by the bench commands.
namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Removes a temporary folder with everything in it when it goes out of scope, whichever way the bench ends.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::string folder) : folder_(std::move(folder)) {}
    ~RemovedAtEnd() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::string folder_;
};

// A new empty folder under the system's temporary folder; the program ends when none can be made.
inline std::string MakeTempFolder(const char* prefix = "orvanel-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// `text` quoted for the shell.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads a file once, so that both sides find it in the page cache; its size, or -1.
inline std::int64_t ReadThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> buffer(4 << 20);
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
    }
    ::close(fd);
    return total;
}

// Removes a folder osirrox extracted into.
inline void RemoveFolder(const std::string& folder) {
    // osirrox makes what it extracts read-only: the owner may write again first.
    std::error_code ec;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ec);
}

} // namespace bench
