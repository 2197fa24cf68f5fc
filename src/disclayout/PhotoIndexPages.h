#pragma once

#include "base/TaskProgress.h"
#include "wizard/PlannedPhoto.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

// The thumbnails made for the disc in the making, aligned with its photographs: names ("" where there is no
// thumbnail file) and the photographs' own sizes (0 where unknown).
struct DiscThumbnails {
    std::vector<std::string> names;
    std::vector<unsigned> widths;
    std::vector<unsigned> heights;
    // Why photographs have no thumbnail: one plain sentence per photograph whose name is "", in photo order, naming
    // its file and the reason, for instance "The photograph /home/anna/Pictures/x.jpg could not be read as a
    // picture." or "... is too long and thin for a thumbnail (15000 × 10 pixels).". Their pages show a "no preview"
    // picture in its place; the photographs themselves go onto the disc all the same. Photographs left without a
    // thumbnail because the pass was stopped are not named. Empty when every photograph has its thumbnail.
    // (Given a default, so that a brace list of the first three members stays complete.)
    std::vector<std::string> problems{};
};

// One photograph of the catalogue: where it was backed up (which disc of which backup) and what it was. Every disc
// carries the catalogue of everything backed up so far, itself included, so that with any one disc in hand a user
// can tell where every photograph is.
struct CataloguedPhoto {
    // The backup (the set of discs) it is in, in words: "backup 2 of 13 December 2026".
    std::string backup;
    // Its disc: the label the disc carries, and its number in the set and the set's size (disc 1 of 3).
    std::string label;
    int disc = 0;
    int discs = 0;
    // Where it lies on that disc, from the root without a leading "/".
    std::string discPath;
    // Where it was on the computer when it was backed up.
    std::string source;
    std::uint64_t size = 0;
    // SHA-256 of its contents, lower-case hex.
    std::string sha256;

    bool operator==(const CataloguedPhoto&) const = default;
};

// Makes the photo index of one disc, its thumbnails first, then its pages, into the staging site. The photo index
// subsystem implements it; the burn step only asks for each disc's. Both run off the GUI thread.
class PhotoIndexPages {
public:
    struct Disc {
        // The disc's photographs, in the order of their paths on the computer.
        std::vector<PlannedPhoto> photos;
        DiscThumbnails thumbnails;
        // The disc's label, which autorun.inf gives Windows for the drive ("" for none: no label= line).
        std::string label{};
        // Which disc this is, in words every page shows: "Disc 1 of 3, backup of 13 December 2026" ("" for none).
        std::string title{};
        // Everything backed up so far, this disc's photographs included, for the "Find a photo" page, in the order
        // it lists them. The page links to the photographs of this disc: it takes for this disc the disc of the
        // catalogue that holds the most of `photos` (entries with `label`, and a photograph's disc path and source).
        std::vector<CataloguedPhoto> catalogue{};
    };
    // Where a thumbnail pass puts its thumbnails: into the staging site, for the disc in the making; or aside, for
    // the next disc of a set, while the staging site's files are being written onto the disc in the making. A pass
    // aside leaves one core to the write and the check.
    enum class ThumbnailPlace { StagingSite, Aside };

    virtual ~PhotoIndexPages() = default;
    // Makes the thumbnails of `photos` afresh into `place` (what an earlier pass left there goes first). When `stop`
    // is requested, the photographs not begun get none. `progress` counts the photographs done out of all of them.
    virtual DiscThumbnails MakeThumbnails(const std::vector<PlannedPhoto>& photos, ThumbnailPlace place,
                                          std::stop_token stop, TaskProgress& progress) = 0;
    // Puts the thumbnails made aside into the staging site, in place of the thumbnails it held. False when they
    // could not be moved: the staging site then has none, and they are made again.
    virtual bool TakeAsideThumbnails() = 0;
    // Writes the site and its start-up file. Returns what could not be made, in plain sentences that name the
    // file (empty when the index is complete).
    virtual std::vector<std::string> Build(const Disc& disc) = 0;
};
