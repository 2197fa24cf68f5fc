/*
 * Writes the two start-up files into a folder bound for the disc root: autorun.inf, built by Text,
 * and the start page, built by StartPage. Write attempts both and succeeds only if both were
 * written.
 */
#include "photoindex/core/AutorunFile.h"

#include "disclayout/DiscLayout.h"
#include "photoindex/core/PageFile.h"
#include "photoindex/core/PhotoIndexSite.h"
#include "photoindex/core/UrlPath.h"

#include <cstdio>
#include <fstream>

namespace {

bool Replace(const std::string& path, const std::string& text) {
    // Any existing file is removed before the new one is created. A failure to remove it is not
    // checked; only the write that follows decides the result.
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << text;
    out.close();
    // The stream is checked after close, so a failed flush of the text also counts as a failure.
    return static_cast<bool>(out);
}

} // namespace

std::string AutorunFile::Text(const std::string& label, const std::string& icon) {
    std::string text = "[autorun]\r\n";
    text += std::string("shellexecute=") + kStartPage + "\r\n";
    if (!icon.empty())
        text += "icon=" + icon + "\r\n";
    std::string plainLabel;
    // Bytes below 0x20 and 0x7F are dropped, while bytes from 0x80 up stay, so UTF-8 labels pass.
    // "Summer\r\n2005" becomes "Summer2005".
    for (const char c : label)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            plainLabel += c;
    if (!plainLabel.empty())
        text += "label=" + plainLabel + "\r\n";
    return text;
}

std::string AutorunFile::StartPage() {
    // The site folder's name is one segment of the relative URL, so it goes through
    // UrlPath::Segment before the master page is appended.
    const std::string index = UrlPath::Segment(DiscLayout::kSiteFolder) + "/" + PhotoIndexSite::kMasterPage;
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"refresh\" content=\"0; url=" +
           index +
           "\">\n"
           "<title>Photo index</title>\n"
           "</head>\n"
           "<body>\n"
           "<p><a href=\"" +
           index +
           "\">Open the photo index</a></p>\n"
           "</body>\n"
           "</html>";
}

bool AutorunFile::Write(const std::string& folder, const std::string& label, const std::string& icon) {
    // Both files are attempted even when the first fails, so one failure does not leave the other
    // one stale.
    const bool inf = Replace(folder + "/" + kName, Text(label, icon));
    const bool page = PageFile::Write(folder + "/" + kStartPage, StartPage());
    return inf && page;
}
