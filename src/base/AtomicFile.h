#pragma once

#include <string>

// Replaces a file's contents so that a crash, a full disk or a failed write never leaves it truncated or empty:
// the new contents go into a file beside it, are flushed to the disk, and are then renamed over it.
class AtomicFile {
public:
    // False when anything failed; the file then still holds what it held before.
    [[nodiscard]] static bool Replace(const std::string& path, const std::string& contents);
    // The file beside `path` that Replace writes before renaming it into place.
    static std::string TemporaryPath(const std::string& path) { return path + ".orvanel-new"; }
    // Removes what a Replace that was killed half-way left beside `path` (it can be as large as the file itself).
    static void RemoveLeftover(const std::string& path);
};
