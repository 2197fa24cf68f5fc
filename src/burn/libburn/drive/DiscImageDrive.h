#pragma once

#include "burn/core/DiscImageSettings.h"
#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/drive/ReservedImageFile.h"

#include <cstdint>
#include <string>
#include <utility>

// The drive that writes image files instead of discs. It always holds a blank medium of the type and capacity of
// its settings: an image larger than that medium, or than the free space of the image folder, is refused before
// anything is written, and each write goes to a file of its own under the lowest free number of the day, named
// "<name>.iso.part" until it is complete.
class DiscImageDrive {
public:
    explicit DiscImageDrive(DiscImageSettings settings) : settings_(std::move(settings)) {}

    // What the device list shows.
    std::string Text() const;
    MediumInfo Medium() const;
    // The medium is one of the rewritable types: erasing it is allowed, and has nothing to do.
    bool Rewritable() const;

    // Checks that an image of `bytes` fits, and creates its (empty) unfinished file, exclusively, so that no other
    // writer can take the number meanwhile. kOk, or kImageTooLarge, kNoSpaceForImage, kImageFileFailed with
    // `detail`.
    // `name` (without ".iso") names the file; "" takes the day's lowest free number. A name that is taken gets
    // " (2)", " (3)", ... : an image never replaces a file.
    int Reserve(std::int64_t bytes, ReservedImageFile& file, std::string& detail, const std::string& name = {}) const;
    // Removes what writes killed before they ended left in the image folder: their numbers are free again.
    void RemoveAbandonedImages() const;
    const std::string& Folder() const { return settings_.folder; }

private:
    const DiscImageSettings settings_;
};
