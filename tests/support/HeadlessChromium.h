#pragma once

#include "support/StandardDiscTools.h"

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Debian's Chromium, headless, as a person's browser opens a disc's pages (no flag lets a page read local files).
namespace HeadlessChromium {

inline bool Installed() {
    return std::filesystem::exists("/usr/bin/chromium");
}

// Runs Chromium with `arguments` and the profile folder `profile`; what it printed on its standard output, "" when
// it is not installed.
inline std::string Run(const std::string& arguments, const std::string& profile) {
    if (!Installed())
        return {};
    std::string output;
    StandardDiscTools::Run("/usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run "
                           "--disable-background-networking --disable-component-update --user-data-dir=" +
                               StandardDiscTools::Quoted(profile) + " " + arguments + " 2>/dev/null",
                           output);
    return output;
}

// One row of the find page's list as the browser drew it: the text of each cell by its class (its words, one space
// between them), and the link of the name ("" for none).
struct FoundRow {
    std::map<std::string, std::string> cells;
    std::string link;
};

// The rows of the find page's list in `dom`, the page as Chromium's --dump-dom printed it.
inline std::vector<FoundRow> FoundRows(const std::string& dom) {
    static const std::regex row(R"re(<tr>([\s\S]*?)</tr>)re");
    static const std::regex cell(R"re(<td class="(\w+)"[^>]*>([\s\S]*?)</td>)re");
    static const std::regex href(R"re(<a href="([^"]*)")re");
    static const std::regex tag(R"re(<[^>]*>)re");
    std::vector<FoundRow> rows;
    const auto body = dom.find("<tbody");
    if (body == std::string::npos)
        return rows;
    const std::string list = dom.substr(body);
    for (auto r = std::sregex_iterator(list.begin(), list.end(), row); r != std::sregex_iterator(); ++r) {
        FoundRow found;
        const std::string text = (*r)[1];
        for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c) {
            const std::string inner = (*c)[2];
            std::istringstream words(std::regex_replace(inner, tag, " "));
            std::string shown, word;
            while (words >> word)
                shown += (shown.empty() ? "" : " ") + word;
            found.cells[(*c)[1]] = shown;
            std::smatch link;
            if ((*c)[1] == "name" && std::regex_search(inner, link, href))
                found.link = link[1];
        }
        rows.push_back(std::move(found));
    }
    return rows;
}

// The find page `site`/find.htm opened with the search `query` (already percent-encoded where it needs to be):
// the page as the browser left it, with `ran` set when its search ran.
inline std::string Search(const std::string& site, const std::string& query, const std::string& profile, bool& ran) {
    const std::string dom =
        Run("--dump-dom " + StandardDiscTools::Quoted("file://" + site + "/find.htm?q=" + query), profile);
    ran = dom.find("data-find-ms=\"") != std::string::npos;
    return dom;
}

} // namespace HeadlessChromium
