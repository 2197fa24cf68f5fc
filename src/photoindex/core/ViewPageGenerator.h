#pragma once

#include "photoindex/core/DisplaySize.h"
#include "photoindex/core/PhotoIndexSite.h"
#include "photoindex/core/SiteFolders.h"
#include "photoindex/core/SiteTexts.h"

#include <string>
#include <utility>
#include <vector>

// The view pages: one per photograph, named K__VIEW__<n>.htm after its folder's page prefix K and its place n in the
// folder. Links are percent-encoded paths relative to the site's root; texts are HTML-escaped; the hide texts
// are inserted as markup. No link is ever empty, and every link leads to a file of the site or the disc: a place
// whose photograph does not exist (hidden by its display placeholder) links to the page itself and shows the
// "no preview" picture, as does a photograph without a thumbnail.
//
// Both kinds of template:
//   [VARIABLEYOUAREHERE]   the folder's place on the disc as text (2006/Beach)
//   [VARIABLESHOWIMAGE]    link to the photograph on the disc (2006/Beach/a.jpg)
//   [VARIABLETITLE], [VARIABLEDISCTITLE], [VARIABLEDISPLAYDISCTITLE], [VARIABLEFINDURL]  as SiteTexts::PageValues
// Paged templates:
//   [VARIABLEDISPLAYNEXT]              "" with a next photograph, else style="display:none;"
//   [VARIABLENEXTPAGE]                 link to the next page, else to this page
//   [VARIABLEDISPLAYNEXTDISABLED]      style="display:none;" with a next photograph, else ""
//   [VARIABLEPREVIOUSPAGE]             link to the previous page, else to this page
//   [VARIABLEDISPLAYPREVIOUSDISABLED]  style="display:none;" with a previous photograph, else ""
//   [VARIABLEDISPLAYPREVIOUS]          "" with a previous photograph, else style="display:none;"
//   [VARIABLENEXTIMAGE1..3], [VARIABLEPREVIOUSIMAGE1..3]      the neighbour's thumbnail link, else "no preview"
//   [VARIABLEDISPLAYNEXT1..3], [VARIABLEDISPLAYPREVIOUS1..3]  "" when the neighbour exists, else style="display:none"
//   [VARIABLENEXTPAGE1..3], [VARIABLEPREVIOUSPAGE1..3]        link to the neighbour's page, else to this page
// Scrolling templates (view.htm declares @@@MAXWIDTH<n>@@@ and @@@MAXHEIGHT<n>@@@, both removed):
//   [VARIABLESHOWIMAGEWIDTH], [VARIABLESHOWIMAGEHEIGHT]  the display size (DisplaySize::Fit)
//   [VARIABLENEXTPHOTOHREF]      link to page n+1; the last page links to itself
//   [VARIABLEPREVIOUSPHOTOHREF]  link to page n-1; page 0 links to itself
//   [VARIABLEDISPLAYPREVIOUS]    "" with a previous photograph, else style="display:none"
//   [VARIABLEDISPLAYPREVIOUSHIDE] style="display:none" with a previous photograph, else ""
//   [NEXTSLIDEURL]               link to the next page, else "" (for a script, not for an href)
//   [VARIABLEDISPLAYNEXT]        "" with a next photograph, else style="display:none;"
//   [VARIABLEDISPLAYNEXTHIDE]    style="display:none;" with a next photograph, else ""
//   the photo list: the block from "<!--START-->" to "<!--END-->" once per photograph of the folder, with
//   [VARIABLEPHOTOLISTITEMSRC] its thumbnail link, [VARIABLEPHOTOLISTITEMHREF] link to its page,
//   [VARIABLEPHOTOLISTITEMID] "".
class ViewPageGenerator {
public:
    // `viewText` is view.htm's text.
    ViewPageGenerator(std::string viewText, bool scrolling);

    // File name -> page text, folder by folder, page by page.
    std::vector<std::pair<std::string, std::string>> Pages(const std::vector<SiteFolders::Folder>& folders,
                                                           const PhotoIndexInput& input) const;

    // What the template lacks (a scrolling template without its display box or photo list), as sentences about
    // `viewPath`. The pages are made all the same: with a 0 side, or without the list.
    std::vector<std::string> Problems(const std::string& viewPath) const;

    static constexpr const char* kHide = SiteTexts::kHide;
    static constexpr const char* kHideNeighbour = "style=\"display:none\"";
    static constexpr int kNeighbours = 3;

private:
    std::string Page(const SiteFolders::Folder& folder, std::size_t n, const PhotoIndexInput& input) const;

    std::string base_;
    bool scrolling_;
    DisplaySize::Box box_;
    bool hasList_ = false;
};
