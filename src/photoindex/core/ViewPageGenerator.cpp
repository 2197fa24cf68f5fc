/*
 * Turns view.htm's text into one page per photograph of each folder. The constructor settles once
 * whether the template is paged or scrolling. For a scrolling one it takes the display box out of
 * the text and notes whether a photo list block exists; Problems reports that and Page relies on
 * it. Pages walks the folders and their photo places in order and calls Page for each. Page fills
 * a value map and substitutes it into the whole template, or into its head, its repeated list
 * block and its tail.
 */
#include "photoindex/core/ViewPageGenerator.h"

#include "disclayout/DiscLayout.h"
#include "photoindex/core/HtmlEscape.h"
#include "photoindex/core/PageTemplate.h"
#include "photoindex/core/SiteTexts.h"
#include "photoindex/core/UrlPath.h"

namespace {

// Thumbnail names are kept by photo index. A photo beyond that list is passed on as an empty name,
// the same as a photo whose thumbnail was not made.
std::string Thumbnail(const PhotoIndexInput& input, std::size_t photo) {
    return SiteTexts::ThumbnailLink(photo < input.thumbnailNames.size() ? input.thumbnailNames[photo] : std::string());
}

unsigned SizeOf(const std::vector<unsigned>& sizes, std::size_t photo) {
    return photo < sizes.size() ? sizes[photo] : 0;
}

} // namespace

ViewPageGenerator::ViewPageGenerator(std::string viewText, bool scrolling)
    : base_(std::move(viewText)), scrolling_(scrolling) {
    if (scrolling_) {
        // TakeBox works on base_ before SplitAt looks at it, so hasList_ is judged on the same
        // text that Page fills later.
        box_ = DisplaySize::TakeBox(base_);
        hasList_ = PageTemplate::SplitAt(base_).has_value();
    }
}

std::vector<std::string> ViewPageGenerator::Problems(const std::string& viewPath) const {
    std::vector<std::string> problems;
    if (!scrolling_)
        return problems;
    if (!box_.declaredWidth || !box_.declaredHeight)
        problems.push_back("The template file " + viewPath +
                           " does not declare the display box (@@@MAXWIDTH...@@@ and @@@MAXHEIGHT...@@@).");
    if (!hasList_)
        problems.push_back("The template file " + viewPath + " has no photo list (<!--START--> ... <!--END-->).");
    return problems;
}

std::vector<std::pair<std::string, std::string>>
ViewPageGenerator::Pages(const std::vector<SiteFolders::Folder>& folders, const PhotoIndexInput& input) const {
    std::vector<std::pair<std::string, std::string>> pages;
    for (const SiteFolders::Folder& folder : folders)
        for (std::size_t n = 0; n < folder.photos.size(); ++n)
            pages.emplace_back(SiteFolders::ViewPageName(folder.pagePrefix, n), Page(folder, n, input));
    return pages;
}

std::string ViewPageGenerator::Page(const SiteFolders::Folder& folder, std::size_t n,
                                    const PhotoIndexInput& input) const {
    const std::size_t count = folder.photos.size();
    const std::size_t photo = folder.photos[n];
    // With n = 0 in a folder of 3, hasNext is true and hasPrevious is false; at n = 2, hasNext
    // turns false.
    const bool hasNext = n + 1 < count;
    const bool hasPrevious = n >= 1;
    const auto link = [&](std::size_t page) {
        return UrlPath::Segment(SiteFolders::ViewPageName(folder.pagePrefix, page));
    };
    const auto when = [](bool condition, const std::string& value) { return condition ? value : std::string(); };
    const std::string hide = kHide;
    const std::string hideNeighbour = kHideNeighbour;

    PageTemplate::Values values = SiteTexts::PageValues(input.title);
    values["[VARIABLEYOUAREHERE]"] = HtmlEscape::Text(folder.discPath);
    values["[VARIABLESHOWIMAGE]"] =
        SiteTexts::PhotoLink(folder.discPath, std::string(DiscLayout::NameOf(input.photos[photo].discPath)));

    if (!scrolling_) {
        values["[VARIABLEDISPLAYNEXT]"] = when(!hasNext, hide);
        // With no next page the link points at this page, so the href is never empty.
        values["[VARIABLENEXTPAGE]"] = link(hasNext ? n + 1 : n);
        values["[VARIABLEDISPLAYNEXTDISABLED]"] = when(hasNext, hide);
        values["[VARIABLEPREVIOUSPAGE]"] = link(hasPrevious ? n - 1 : n);
        values["[VARIABLEDISPLAYPREVIOUSDISABLED]"] = when(hasPrevious, hide);
        values["[VARIABLEDISPLAYPREVIOUS]"] = when(!hasPrevious, hide);
        // Neighbour d of page n: with n = 1 in a folder of 3, d = 1 reaches forward to 2 and back
        // to 0. With d = 2 neither exists, so both sides get the no-preview picture, the hide
        // attribute and a link to page 1.
        for (std::size_t d = 1; d <= kNeighbours; ++d) {
            const std::string number = std::to_string(d);
            const bool forward = n + d < count;
            values["[VARIABLENEXTIMAGE" + number + "]"] =
                forward ? Thumbnail(input, folder.photos[n + d]) : SiteTexts::NoPreviewLink();
            values["[VARIABLEDISPLAYNEXT" + number + "]"] = when(!forward, hideNeighbour);
            values["[VARIABLENEXTPAGE" + number + "]"] = link(forward ? n + d : n);
            const bool backward = n >= d;
            values["[VARIABLEPREVIOUSIMAGE" + number + "]"] =
                backward ? Thumbnail(input, folder.photos[n - d]) : SiteTexts::NoPreviewLink();
            values["[VARIABLEDISPLAYPREVIOUS" + number + "]"] = when(!backward, hideNeighbour);
            values["[VARIABLEPREVIOUSPAGE" + number + "]"] = link(backward ? n - d : n);
        }
        return PageTemplate::Fill(base_, values);
    }

    unsigned width = 0, height = 0;
    // Fit receives the photo's stored size and the template's box; a photo that could not be
    // loaded arrives as 0 × 0.
    DisplaySize::Fit(SizeOf(input.widths, photo), SizeOf(input.heights, photo), box_, width, height);
    values["[VARIABLESHOWIMAGEWIDTH]"] = std::to_string(width);
    values["[VARIABLESHOWIMAGEHEIGHT]"] = std::to_string(height);
    values["[VARIABLENEXTPHOTOHREF]"] = link(hasNext ? n + 1 : n);
    // On page 0 this links to page 0, which is the page itself.
    values["[VARIABLEPREVIOUSPHOTOHREF]"] = link(hasPrevious ? n - 1 : 0);
    values["[VARIABLEDISPLAYPREVIOUS]"] = when(!hasPrevious, hideNeighbour);
    values["[VARIABLEDISPLAYPREVIOUSHIDE]"] = when(hasPrevious, hideNeighbour);
    values["[NEXTSLIDEURL]"] = when(hasNext, link(n + 1));
    values["[VARIABLEDISPLAYNEXT]"] = when(!hasNext, hide);
    values["[VARIABLEDISPLAYNEXTHIDE]"] = when(hasNext, hide);

    // SplitAt runs again here because the head, block and tail are needed; hasList_ only records
    // whether it succeeds.
    const auto split = PageTemplate::SplitAt(base_);
    if (!split)
        return PageTemplate::Fill(base_, values);
    std::string page = PageTemplate::Fill(split->head, values);
    for (std::size_t item = 0; item < count; ++item) {
        // Each list item starts from a copy of the page's values, so the item entries never reach
        // the head or the tail.
        PageTemplate::Values itemValues = values;
        itemValues["[VARIABLEPHOTOLISTITEMSRC]"] = Thumbnail(input, folder.photos[item]);
        itemValues["[VARIABLEPHOTOLISTITEMHREF]"] = link(item);
        itemValues["[VARIABLEPHOTOLISTITEMID]"] = "";
        page += PageTemplate::Fill(split->block, itemValues);
    }
    page += PageTemplate::Fill(split->tail, values);
    return page;
}
