#pragma once

#include "burn/libburn/image/SourceFileReport.h"

#include <string>

// The burn-done text of a write that failed: a sentence of Orvanel's own for what the user can act on (a full
// disk, a photo that changed or cannot be read, a busy drive, a disc that cannot be written), then what the
// libraries said, as details: "<sentence>\n\nDetails: <library text>".
struct WriteFailure {
    // What libburn and libisofs gave as the reason (LibraryMessages::Reason).
    std::string libraryText;
    // libburn could not write the image file because its file system is full, or the file may grow no more.
    bool noSpace = false;
    // libburn took the write at all.
    bool started = true;
    // The folder of the image file written; empty for a disc.
    std::string imageFolder;
    // The first photo that could not be read or changed while it was read, if any.
    SourceFileReport::Entry file;

    std::string Text() const;
    static std::string WithDetails(const std::string& sentence, const std::string& details);
};
