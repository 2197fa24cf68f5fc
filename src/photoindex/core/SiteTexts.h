#pragma once

#include "photoindex/core/PageTemplate.h"

#include <string>
#include <string_view>

// Texts that every page of the site shares.
class SiteTexts {
public:
    // The site title: empty, so the title placeholders vanish.
    static constexpr const char* kTitle = "";
    // What every page of the site fills in, the master page, the view pages and the find page:
    //   [VARIABLETITLE]             the site title (empty)
    //   [VARIABLEDISCTITLE]         the disc's title, "Disc 1 of 3, backup of 13 December 2026" ("" for none)
    //   [VARIABLEDISPLAYDISCTITLE]  "" with a title, else style="display:none;" (for the element that shows it)
    //   [VARIABLEFINDURL]           link to the "Find a photo" page
    static PageTemplate::Values PageValues(const std::string& discTitle);
    // Thumbs/<name> (percent-encoded); the "no preview" picture for a photograph without a thumbnail ("").
    static std::string ThumbnailLink(const std::string& thumbnailName);
    // The photograph's place on the disc seen from the site's folder "Photo Index Files" at the disc root
    // (percent-encoded): ../<disc path>/<file name>.
    static std::string PhotoLink(const std::string& discPath, const std::string& fileName);

    // What hides an element that has nothing to show.
    static constexpr const char* kHide = "style=\"display:none;\"";

    static constexpr const char* kThumbsFolder = "Thumbs";
    // The picture every site shows where a photograph has no thumbnail, in its Thumbs folder.
    static constexpr const char* kNoPreview = "no-preview.svg";
    // Thumbs/no-preview.svg.
    static std::string NoPreviewLink();
    // The "no preview" picture itself: a grey tile with a crossed-out picture and the words "No preview", drawn
    // as SVG (160 × 120, the proportions of the index's thumbnail places), in the centre so that a square place
    // shows it whole.
    static std::string_view NoPreviewPicture();
};
