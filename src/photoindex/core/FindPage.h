#pragma once

#include "disclayout/PhotoIndexPages.h"
#include "wizard/PlannedPhoto.h"

#include <string>
#include <string_view>
#include <vector>

// The site's "Find a photo" page, find.htm, and its data, catalogue.js, both in the site's folder: a person types
// part of a file or folder name and sees which disc of which backup holds the photograph, with a link to it when it
// is on this disc. The page reads the data through <script src> (browsers refuse to fetch a file:// page's files)
// and searches in the browser; without JavaScript it says that it needs it.
//
// catalogue.js is ASCII text: a comment line, then "var ORVANEL_CATALOGUE = ", one JSON object (RFC 8259) and ";".
// Its fields are described in docs/find-a-photo.md. Every string is a JSON string of the bytes it stands
// for: valid UTF-8 as its characters (every one beyond ASCII, and < > &, as \u escapes), and each byte that is not
// part of valid UTF-8 as the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which no valid UTF-8 text holds.
class FindPage {
public:
    static constexpr const char* kPage = "find.htm";
    static constexpr const char* kData = "catalogue.js";
    // The global variable catalogue.js assigns its object to.
    static constexpr const char* kVariable = "ORVANEL_CATALOGUE";
    // How many matches the page draws at first, and at each "Show more".
    static constexpr int kShown = 100;

    // The page, showing the disc's title (none when `title` is empty).
    static std::string Page(const std::string& title);

    // The data file: `catalogue` in its order, its repeated strings (backups, discs, folders) each written once.
    // The disc of the catalogue that is the disc in the making ("here", which the page links into) is the one that
    // holds the most of `photos`: a catalogued photograph is one of them when its label is `label` and its disc
    // path and source are the photograph's. No disc holds any: here is -1.
    static std::string Data(const std::string& title, const std::vector<CataloguedPhoto>& catalogue,
                            const std::vector<PlannedPhoto>& photos, const std::string& label);

    // `bytes` as a JSON string, quotes included, in ASCII alone (see above).
    static std::string JsonString(std::string_view bytes);
};
