#pragma once

#include "burn/core/ImageFiles.h"

#include <string>

// An image file being written for one write. The data goes to "<name>.iso.part" beside the final name, so that a
// write cut short (a crash, a power cut) never leaves a file that looks like a whole image; Commit flushes it to
// the disk and names it "<name>.iso.unchecked": whole, but not read back yet. Whoever checks it gives it its final
// name (ImageFiles). A file that was not committed is removed when dropped.
//
// The unfinished file is held open and locked (flock) while it lives, so that a layer starting meanwhile, in this
// process or another, can tell it from one left by a write that was killed (RemoveAbandoned).
class ReservedImageFile {
public:
    static constexpr const char* kUnfinishedSuffix = ImageFiles::kUnfinishedSuffix;

    ReservedImageFile() = default;
    ~ReservedImageFile();
    ReservedImageFile(ReservedImageFile&& other) noexcept;
    ReservedImageFile& operator=(ReservedImageFile&& other) noexcept;

    // Creates "<path>.part" exclusively, unless `path` is taken in any form (ImageFiles::Taken): true when the name
    // is now ours.
    // false with `error` 0 when the name is taken, or with errno when the file could not be made.
    bool Create(const std::string& path, int& error);

    // The final name of the image.
    const std::string& Path() const { return path_; }
    // Where the data is written until Commit.
    std::string UnfinishedPath() const { return path_ + kUnfinishedSuffix; }
    // What Commit names the whole file.
    std::string UncheckedPath() const { return path_ + ImageFiles::kUncheckedSuffix; }
    bool Empty() const { return path_.empty(); }

    // Flushes the written file to the disk and renames it to its unchecked name (never over an existing file). False
    // with `error` (the reason, naming the file) when that failed; the unfinished file is then removed on drop.
    bool Commit(std::string& error);

    // Removes the unfinished image files ("*.iso.part") in `folder` that no write holds any more.
    static void RemoveAbandoned(const std::string& folder);

private:
    void Remove();

    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};
