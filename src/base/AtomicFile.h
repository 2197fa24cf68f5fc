#pragma once

#include <string>

// Replaces a file's contents so that a crash, a full disk or a failed write never leaves it truncated or empty:
// the new contents go into a file beside it, are flushed to the disk, and are then renamed over it.
class AtomicFile {
public:
    // False when anything failed; the file then still holds what it held before.
    [[nodiscard]] static bool Replace(const std::string& path, const std::string& contents);
};
