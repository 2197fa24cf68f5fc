/*
 * Builds the placeholder values and relative links that every page of the photo index shares. The
 * disc title is escaped as HTML text, and file names are percent-encoded through UrlPath.
 */
#include "photoindex/core/SiteTexts.h"

#include "photoindex/core/FindPage.h"
#include "photoindex/core/HtmlEscape.h"
#include "photoindex/core/UrlPath.h"

PageTemplate::Values SiteTexts::PageValues(const std::string& discTitle) {
    // With an empty disc title, the display placeholder gets kHide, so the element that shows the
    // title is hidden rather than left empty.
    return {{"[VARIABLETITLE]", HtmlEscape::Text(kTitle)},
            {"[VARIABLEDISCTITLE]", HtmlEscape::Text(discTitle)},
            {"[VARIABLEDISPLAYDISCTITLE]", discTitle.empty() ? kHide : ""},
            {"[VARIABLEFINDURL]", UrlPath::Segment(FindPage::kPage)}};
}

std::string SiteTexts::ThumbnailLink(const std::string& thumbnailName) {
    // An empty name means the photograph has no thumbnail, so the shared "no preview" picture
    // stands in for it.
    if (thumbnailName.empty())
        return NoPreviewLink();
    return std::string(kThumbsFolder) + "/" + UrlPath::Segment(thumbnailName);
}

std::string SiteTexts::NoPreviewLink() {
    return std::string(kThumbsFolder) + "/" + kNoPreview;
}

std::string SiteTexts::PhotoLink(const std::string& discPath, const std::string& fileName) {
    const std::string name = UrlPath::Segment(fileName);
    // The site is the folder "Photo Index Files" at the disc root, beside the photo folders.
    return "../" + (discPath.empty() ? name : UrlPath::Of(discPath) + "/" + name);
}

std::string_view SiteTexts::NoPreviewPicture() {
    // A string literal has static storage, so the returned view stays valid for the whole run.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"120\" viewBox=\"0 0 160 120\">\n"
           "<title>No preview</title>\n"
           "<rect width=\"160\" height=\"120\" fill=\"#dfe1e5\"/>\n"
           "<g fill=\"none\" stroke=\"#8d939c\" stroke-width=\"4\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\">\n"
           "<rect x=\"54\" y=\"28\" width=\"52\" height=\"40\" rx=\"5\"/>\n"
           "<path d=\"M58 64l14-15 10 10 7-7 13 12\"/>\n"
           "<circle cx=\"94\" cy=\"40\" r=\"4\"/>\n"
           "<path d=\"M50 76l60-56\"/>\n"
           "</g>\n"
           "<text x=\"80\" y=\"95\" fill=\"#5f656e\" font-family=\"sans-serif\" font-size=\"13\" "
           "text-anchor=\"middle\">No preview</text>\n"
           "</svg>\n";
}
