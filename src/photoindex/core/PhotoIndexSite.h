#pragma once

#include "disclayout/PhotoIndexPages.h"
#include "wizard/PlannedPhoto.h"

#include <string>
#include <vector>

// What the photo index of one disc is made from. The lists are the burn step's lists of that disc.
struct PhotoIndexInput {
    std::string templateFolder; // <resources>/Album Templates/<name>
    std::string siteFolder;     // the staging site ("Photo Index Files"); its Thumbs folder holds the thumbnails
    std::string autorunFolder;  // where autorun.inf and the start page are written (their files go to the disc root)
    std::string discLabel;      // the disc's label, for autorun.inf ("" for none)
    std::string autorunIcon;    // the name of an icon file at the disc's root, for autorun.inf ("" for none)
    std::vector<PlannedPhoto> photos;        // the disc's photographs, in the byte order of their sources
    std::vector<std::string> thumbnailNames; // aligned with photos; "" where there is no thumbnail
    std::vector<unsigned> widths, heights;   // the photos' own sizes; 0 where unknown
    std::string title;                       // which disc this is, in words every page shows ("" for none)
    std::vector<CataloguedPhoto> catalogue;  // everything backed up so far, for the "Find a photo" page
};

struct PhotoIndexResult {
    // False when the site lacks something: a page that could not be made or written, a template folder that could
    // not be copied, or the autorun file. `problems` then says what.
    bool complete = true;
    std::vector<std::string> problems; // plain sentences naming the file, e.g. "The template file <path> is missing."
};

// The photo index of one disc: a small static site that is browsed straight from the disc (file://, no server).
// The site folder's contents go to the disc's root, next to the photo folders, which lie on the disc as
// DiscLayout puts them; every link of the site is relative to the site's root.
//
// Template vocabulary (replaced in default.htm and view.htm; values are escaped for where they go):
// see IndexPageGenerator.h and ViewPageGenerator.h.
class PhotoIndexSite {
public:
    // Writes the master page default.htm, the view pages, the "Find a photo" page and its data (FindPage) and the
    // "no preview" picture (Thumbs/no-preview.svg), copies Images (and Script for scrolling templates) into the site folder, and writes autorun.inf and the start
    // page into the autorun folder. Never fails the burn: what cannot be made is left out and named in the result's
    // problems. Every link of every page leads to a file of the disc (the thumbnails named in the input are taken
    // to be in the site's Thumbs folder).
    static PhotoIndexResult Build(const PhotoIndexInput& input);

    static constexpr const char* kMasterPage = "default.htm";
    static constexpr const char* kViewTemplate = "view.htm";
    // In default.htm: the template is a scrolling template (removed from the page).
    static constexpr const char* kScrollableMarker = "[@@@Scrollable@@@]";
};
