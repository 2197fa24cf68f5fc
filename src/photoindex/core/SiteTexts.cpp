#include "photoindex/core/SiteTexts.h"

#include "photoindex/core/HtmlEscape.h"
#include "photoindex/core/UrlPath.h"

PageTemplate::Values SiteTexts::TitleValues() {
    return {{"[VARIABLETITLE]", HtmlEscape::Text(kTitle)}};
}

std::string SiteTexts::ThumbnailLink(const std::string& thumbnailName) {
    return std::string(kThumbsFolder) + "/" + UrlPath::Segment(thumbnailName);
}

std::string SiteTexts::PhotoLink(const std::string& discPath, const std::string& fileName) {
    const std::string name = UrlPath::Segment(fileName);
    // The site is the folder "Photo Index Files" at the disc root, beside the photo folders.
    return "../" + (discPath.empty() ? name : UrlPath::Of(discPath) + "/" + name);
}
