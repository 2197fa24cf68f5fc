#pragma once

#include "wizard/PlannedPhoto.h"

#include <string>
#include <vector>

// The thumbnails made for the disc in the making, aligned with its photographs: names ("" where none could be
// made) and the photographs' own sizes (0 where unknown).
struct DiscThumbnails {
    std::vector<std::string> names;
    std::vector<unsigned> widths;
    std::vector<unsigned> heights;
};

// Makes the photo index pages of one disc into the staging site. The photo index subsystem implements it; the burn
// step only asks for the pages of each disc.
class PhotoIndexPages {
public:
    struct Disc {
        // The disc's photographs, in the order of their paths on the computer.
        std::vector<PlannedPhoto> photos;
        DiscThumbnails thumbnails;
    };
    virtual ~PhotoIndexPages() = default;
    // Writes the site and its start-up file. Returns what could not be made, in plain sentences that name the
    // file (empty when the index is complete).
    virtual std::vector<std::string> Build(const Disc& disc) = 0;
};
