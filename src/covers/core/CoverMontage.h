#pragma once

#include "base/TaskProgress.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

// The picture shown on the case inserts: a grid of square tiles, each a photograph of the backup squeezed to
// 150 × 150 pixels, in random order, saved as a JPEG. The CD inserts show `front.jpg`, the DVD inserts `dvd.jpg`,
// both in the cover folder.
class CoverMontage {
public:
    static constexpr int kTileSide = 150;
    static constexpr int kJpegQuality = 60;
    static constexpr const char* kFrontFile = "front.jpg";
    static constexpr const char* kDvdFile = "dvd.jpg";

    // The grid for `count` photographs as (columns, rows): 26 or more give 5 × 5; otherwise n / 2 rows and n / 2
    // columns, one column more when n is odd or 2, and never less than 1 of either. From 5 to 25 photographs there
    // are more tiles than photographs, so some repeat; with 3 or with 26 or more some are left out.
    static std::pair<int, int> Grid(std::size_t count);

    // Builds the montage of `photos` and saves it to `outputPath` (replacing any file there). The first tile shows
    // the first photograph; the others are drawn at random from `seed`, a photograph drawn for an earlier tile
    // being drawn again only when n draws in a row hit drawn ones. A photograph that does not load is skipped and
    // never tried again; when none is left to try, the tiles not filled stay black. A picture in which nothing was
    // placed is still saved, all black. `progress` counts the tiles placed out of all tiles. When `stop` is
    // requested the work ends at the next tile and nothing is saved. True when at least one tile was placed and the
    // work was not stopped.
    static bool Build(const std::vector<std::string>& photos, const std::string& outputPath, std::uint32_t seed,
                      std::stop_token stop, TaskProgress& progress);
};

// The montage the cover steps ask for: CoverMontage::Build.
inline bool BuildCoverMontage(const std::vector<std::string>& photos, const std::string& outputPath, std::uint32_t seed,
                              std::stop_token stop, TaskProgress& progress) {
    return CoverMontage::Build(photos, outputPath, seed, std::move(stop), progress);
}
