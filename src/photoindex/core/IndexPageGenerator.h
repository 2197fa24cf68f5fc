#pragma once

#include "photoindex/core/SiteFolders.h"

#include <optional>
#include <string>
#include <vector>

// The master page default.htm: the template's text with its repeat block copied once per photo folder.
//
// The repeat block is found after "navIndex": from "<!--START-->" to "<!--END-->", both markers kept in every copy.
// In each copy:
//   [VARIABLEFOLDERURL], [VARIABLEIMAGELINK]        link to the folder's first view page (K__VIEW__0.htm, K the
//   folder's page prefix) [VARIABLEFOLDERURLTEXT], [VARIABLEIMAGELINKTEXT] the folder key K as text (2006_Beach)
//   [VARIABLEIMAGE]                                  the folder's first photograph's thumbnail, Thumbs/<name>
//   [VARIABLEWIDTH], [VARIABLEHEIGHT]                150 and 123
// Anywhere in the page: [VARIABLETITLE] and [VARIABLEFOLDERNAME] give the site title (empty).
// Links are percent-encoded relative paths; texts are HTML-escaped.
class IndexPageGenerator {
public:
    // The page, or nothing when the template has no repeat block after "navIndex".
    static std::optional<std::string> Page(const std::string& templateText,
                                           const std::vector<SiteFolders::Folder>& folders,
                                           const std::vector<std::string>& thumbnailNames);

    static constexpr const char* kAnchor = "navIndex";
    static constexpr unsigned kPictureWidth = 150;
    static constexpr unsigned kPictureHeight = 123;
};
