/*
 * Deletes the reserved image file when its holder is dropped or reassigned, unless Keep was
 * called; a move leaves the source empty, so it deletes nothing.
 */
#include "burn/libburn/ReservedImageFile.h"

#include <unistd.h>

#include <utility>

ReservedImageFile::~ReservedImageFile() {
    Remove();
}

ReservedImageFile::ReservedImageFile(ReservedImageFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), kept_(other.kept_) {}

ReservedImageFile& ReservedImageFile::operator=(ReservedImageFile&& other) noexcept {
    if (this != &other) {
        // The file this object held is deleted first, unless kept.
        Remove();
        path_ = std::exchange(other.path_, {});
        kept_ = other.kept_;
    }
    return *this;
}

void ReservedImageFile::Remove() {
    if (!path_.empty() && !kept_)
        ::unlink(path_.c_str());
    // Clearing the path makes any later Remove do nothing.
    path_.clear();
}
