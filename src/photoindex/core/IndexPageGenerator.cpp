#include "photoindex/core/IndexPageGenerator.h"

#include "photoindex/core/HtmlEscape.h"
#include "photoindex/core/PageTemplate.h"
#include "photoindex/core/SiteTexts.h"
#include "photoindex/core/UrlPath.h"

std::optional<std::string> IndexPageGenerator::Page(const std::string& templateText,
                                                    const std::vector<SiteFolders::Folder>& folders,
                                                    const std::vector<std::string>& thumbnailNames) {
    const auto split = PageTemplate::SplitAt(templateText, kAnchor);
    if (!split)
        return std::nullopt;
    PageTemplate::Values pageValues = SiteTexts::TitleValues();
    pageValues["[VARIABLEFOLDERNAME]"] = HtmlEscape::Text(SiteTexts::kTitle);
    std::string page = PageTemplate::Fill(split->head, pageValues);
    for (const SiteFolders::Folder& folder : folders) {
        const std::string firstPage = UrlPath::Segment(SiteFolders::ViewPageName(folder.pagePrefix, 0));
        const std::size_t first = folder.photos.front();
        PageTemplate::Values values = pageValues;
        values["[VARIABLEFOLDERURL]"] = firstPage;
        values["[VARIABLEFOLDERURLTEXT]"] = HtmlEscape::Text(folder.key);
        values["[VARIABLEIMAGELINK]"] = firstPage;
        values["[VARIABLEIMAGELINKTEXT]"] = HtmlEscape::Text(folder.key);
        values["[VARIABLEIMAGE]"] =
            SiteTexts::ThumbnailLink(first < thumbnailNames.size() ? thumbnailNames[first] : std::string());
        values["[VARIABLEWIDTH]"] = std::to_string(kPictureWidth);
        values["[VARIABLEHEIGHT]"] = std::to_string(kPictureHeight);
        page += PageTemplate::Fill(split->block, values);
    }
    page += PageTemplate::Fill(split->tail, pageValues);
    return page;
}
