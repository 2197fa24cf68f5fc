#pragma once

#include "disclayout/DiscLayout.h"

#include <string>

// The disc's start-up files, for the root of a disc with a photo index: autorun.inf, which Windows reads when the
// disc is inserted (its label and icon for the drive, and the page to open), and the start page index.htm, which
// opens the photo index (Photo Index Files/default.htm) in the browser. autorun.inf names only files of the disc:
// the start page, whose name has no space that Windows could take for the end of the command, and the icon, when
// the disc holds one.
class AutorunFile {
public:
    // Replaces autorun.inf and index.htm in `folder`, whose files go to the disc's root. `label` is the disc's label
    // ("" leaves the label= line out); `icon` an icon file at the disc's root ("" leaves icon= out). False when one of
    // them could not be written.
    [[nodiscard]] static bool Write(const std::string& folder, const std::string& label, const std::string& icon);

    // autorun.inf's text: [autorun], shellexecute=index.htm, then icon= and label= when given; CR LF after each
    // line. A label loses what autorun.inf cannot hold (line breaks and other control characters).
    static std::string Text(const std::string& label, const std::string& icon);
    // The start page's text: it sends the browser on to the photo index, and links to it for a browser that
    // does not follow.
    static std::string StartPage();

    static constexpr const char* kName = DiscLayout::kAutorunFile;
    static constexpr const char* kStartPage = DiscLayout::kStartPage;
    // Orvanel's icon for the disc, among the files that go to every disc with a photo index (AppPaths'
    // AutorunInf folder).
    static constexpr const char* kIcon = DiscLayout::kDiscIcon;
};
