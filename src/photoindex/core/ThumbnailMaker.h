#pragma once

#include "base/TaskProgress.h"

#include <stop_token>
#include <string>
#include <vector>

// The thumbnails of one disc's photographs, by photo index.
struct ThumbnailSet {
    std::vector<std::string> names; // "i.jpg" by photo index, "" for a photo that has no thumbnail file
    std::vector<unsigned> widths;   // the photo's own (upright) size; 0 for a photo that could not be loaded
    std::vector<unsigned> heights;
    // One sentence per photograph without a thumbnail, in photo order, naming the photograph and why.
    std::vector<std::string> problems;
};

// The thumbnail pass of one disc: a JPEG thumbnail, 150 pixels on its longer side, of every photograph, named by
// the photograph's index in the disc's list, and the photographs' own sizes for the pages.
//
// A photograph that cannot be opened (see PhotoLoader) gets the name "" and the size 0 × 0. One whose thumbnail
// would be 0 pixels on a side (an extreme panorama), or whose thumbnail cannot be saved, gets the name "" and keeps
// its size. Each of them is named in the problems, with the reason ("The photograph <path> could not be read as a
// picture."). Nothing stops the pass but a stop request; photographs not begun then are not named.
class ThumbnailMaker {
public:
    // The longer side of a thumbnail, in pixels.
    static constexpr int kSide = 150;

    // Makes thumbnails of `photos` (full paths, in photo-index order) into `thumbsFolder` (created when missing),
    // replacing files of the same names. `threads` workers share the photographs, each holding one photograph at a
    // time; the result is the same for any number of them. When `stop` is requested the workers finish the
    // photograph in hand and the photographs not begun get "" names. `progress` counts finished photographs out of
    // all of them.
    // How the workers share the processor with the rest of the program: as any thread, or only in the time other
    // work leaves idle (the next disc's thumbnails while a disc is written and checked).
    enum class Priority { Normal, IdleTime };

    static ThumbnailSet Make(const std::vector<std::string>& photos, const std::string& thumbsFolder,
                             std::stop_token stop, TaskProgress& progress, int threads = 2,
                             Priority priority = Priority::Normal);

    // The thumbnail size of a `width` × `height` photograph: the longer side made kSide, the other scaled alike and
    // cut to whole pixels (so it may be 0).
    static void ThumbnailSize(unsigned width, unsigned height, unsigned& thumbWidth, unsigned& thumbHeight);
};
