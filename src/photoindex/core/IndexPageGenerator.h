#pragma once

#include "photoindex/core/SiteFolders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The master page default.htm: the template's text with its repeat block copied once per photo folder.
//
// The repeat block is found after "navIndex": from "<!--START-->" to "<!--END-->", both markers kept in every copy.
// In each copy:
//   [VARIABLEFOLDERURL], [VARIABLEIMAGELINK]  link to the folder's first view page (K__VIEW__0.htm, K the folder's
//                                             page prefix)
//   [VARIABLEFOLDERURLTEXT]                   the folder's place on the disc as it is there (2006/Beach; "/" for
//                                             the disc's root), a line break allowed after each "/" and "_"
//   [VARIABLEIMAGELINKTEXT]                   the same as plain text (for an alt attribute)
//   [VARIABLEIMAGE]                           the thumbnail of the folder's first photograph that has one,
//                                             Thumbs/<name>; the "no preview" picture when none has
//   [VARIABLEWIDTH], [VARIABLEHEIGHT]         150 and 123
// Anywhere in the page: [VARIABLETITLE] and [VARIABLEFOLDERNAME] give the site title (empty); [VARIABLEDISCTITLE],
// [VARIABLEDISPLAYDISCTITLE] and [VARIABLEFINDURL] are as SiteTexts::PageValues.
// Links are percent-encoded relative paths; texts are HTML-escaped.
class IndexPageGenerator {
public:
    // The page, or nothing when the template has no repeat block after "navIndex".
    static std::optional<std::string> Page(const std::string& templateText,
                                           const std::vector<SiteFolders::Folder>& folders,
                                           const std::vector<std::string>& thumbnailNames,
                                           const std::string& discTitle);

    // `path` as HTML text with a line break allowed (<wbr>) after each "/" and each "_" (which many folder names
    // have between their words), so that a card breaks a long path between folders and words, not inside a word.
    static std::string WrappedPath(std::string_view path);

    static constexpr const char* kAnchor = "navIndex";
    static constexpr unsigned kPictureWidth = 150;
    static constexpr unsigned kPictureHeight = 123;
};
