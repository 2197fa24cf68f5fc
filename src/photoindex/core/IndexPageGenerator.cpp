/*
 * Builds the master page by cutting the template around its repeat block, filling head and tail
 * with the page-wide values, and appending one filled copy of the block per folder in the order
 * given. Each copy's values start as a copy of the page-wide ones, so page placeholders also work
 * inside the block.
 */
#include "photoindex/core/IndexPageGenerator.h"

#include "photoindex/core/HtmlEscape.h"
#include "photoindex/core/PageTemplate.h"
#include "photoindex/core/SiteTexts.h"
#include "photoindex/core/UrlPath.h"

namespace {

// The folder's place on the disc as a card shows it ("Trips/Photos"; "/" for the disc's root).
std::string Shown(const SiteFolders::Folder& folder) {
    return folder.discPath.empty() ? "/" : folder.discPath;
}

// The thumbnail of the folder's first photograph that has one; "" when none has.
std::string Representative(const SiteFolders::Folder& folder, const std::vector<std::string>& thumbnailNames) {
    // An index outside thumbnailNames is skipped, as is a photograph whose thumbnail name is
    // empty.
    for (const std::size_t photo : folder.photos)
        if (photo < thumbnailNames.size() && !thumbnailNames[photo].empty())
            return thumbnailNames[photo];
    return {};
}

} // namespace

// Escapes each piece up to and including a separator, then adds <wbr>: "2006/Beach_Day" gives
// "2006/<wbr>Beach_<wbr>Day"; an empty path gives an empty string.
std::string IndexPageGenerator::WrappedPath(std::string_view path) {
    std::string out;
    for (std::size_t start = 0;;) {
        const auto separator = path.find_first_of("/_", start);
        if (separator == std::string_view::npos)
            return out + HtmlEscape::Text(path.substr(start));
        out += HtmlEscape::Text(path.substr(start, separator + 1 - start));
        out += "<wbr>";
        start = separator + 1;
    }
}

std::optional<std::string> IndexPageGenerator::Page(const std::string& templateText,
                                                    const std::vector<SiteFolders::Folder>& folders,
                                                    const std::vector<std::string>& thumbnailNames,
                                                    const std::string& discTitle) {
    const auto split = PageTemplate::SplitAt(templateText, kAnchor);
    // The template has no anchor, or no complete block after it.
    if (!split)
        return std::nullopt;
    PageTemplate::Values pageValues = SiteTexts::PageValues(discTitle);
    pageValues["[VARIABLEFOLDERNAME]"] = HtmlEscape::Text(SiteTexts::kTitle);
    std::string page = PageTemplate::Fill(split->head, pageValues);
    for (const SiteFolders::Folder& folder : folders) {
        // Page 0 of the folder's view pages, percent-encoded as one path segment.
        const std::string firstPage = UrlPath::Segment(SiteFolders::ViewPageName(folder.pagePrefix, 0));
        PageTemplate::Values values = pageValues;
        values["[VARIABLEFOLDERURL]"] = firstPage;
        values["[VARIABLEFOLDERURLTEXT]"] = WrappedPath(Shown(folder));
        values["[VARIABLEIMAGELINK]"] = firstPage;
        // The alt text gets no <wbr>, since markup cannot go inside an attribute value.
        values["[VARIABLEIMAGELINKTEXT]"] = HtmlEscape::Text(Shown(folder));
        values["[VARIABLEIMAGE]"] = SiteTexts::ThumbnailLink(Representative(folder, thumbnailNames));
        values["[VARIABLEWIDTH]"] = std::to_string(kPictureWidth);
        values["[VARIABLEHEIGHT]"] = std::to_string(kPictureHeight);
        page += PageTemplate::Fill(split->block, values);
    }
    page += PageTemplate::Fill(split->tail, pageValues);
    return page;
}
