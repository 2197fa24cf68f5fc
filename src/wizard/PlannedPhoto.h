#pragma once

#include <cstdint>
#include <string>

// One photograph of a backup as the disc set plan places it.
struct PlannedPhoto {
    // Where it is on the computer: the full path, raw bytes as the file system gave them.
    std::string source;
    // Where it lies on its disc, from the disc's root without a leading "/" ("2005/June/a.jpg"): the name the
    // checksum list and the photo index give it.
    std::string discPath;
    // Its size in bytes when the backup was planned.
    std::uint64_t size = 0;
    // Its disc in the set, from 0.
    int disc = 0;

    bool operator==(const PlannedPhoto&) const = default;
};
