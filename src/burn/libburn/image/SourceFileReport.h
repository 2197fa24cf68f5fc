#pragma once

#include <mutex>
#include <string>

// What went wrong with the photos on the computer while an image was being produced: the first file that could
// not be read, or that changed (its size) while it was read. Filled by the image producer's thread, read by the
// write's.
class SourceFileReport {
public:
    enum class Problem { kNone, kChanged, kUnreadable };
    struct Entry {
        Problem problem = Problem::kNone;
        std::string path;
        // What happened, in the system's or our own words.
        std::string reason;
    };

    // Keeps the first problem only: what follows it is its consequence.
    void Note(Problem problem, const std::string& path, const std::string& reason);
    Entry First() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    Entry first_;
};
