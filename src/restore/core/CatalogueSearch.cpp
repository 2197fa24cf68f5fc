/*
 * Splits a search query into folded words and matches disc paths against them. The constructor
 * folds the query once and keeps at most 30 whitespace-separated words. Matches folds a path's
 * folder and name separately, with the cheap ASCII fold when they hold only ASCII, and requires
 * every word to be found.
 */
#include "restore/core/CatalogueSearch.h"


namespace Restore {

std::string CatalogueSearch::AsciiFold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// An empty fold function falls back to AsciiFold, so fold_ is always callable.
CatalogueSearch::CatalogueSearch(std::string_view query, Fold fold) : fold_(fold ? std::move(fold) : AsciiFold) {
    const std::string folded = fold_(query);
    std::size_t at = 0;
    // Words past the thirtieth are dropped.
    while (at < folded.size() && words_.size() < 30) {
        const std::size_t start = folded.find_first_not_of(" \t\n\r\f\v", at);
        if (start == std::string::npos)
            break;
        const std::size_t end = folded.find_first_of(" \t\n\r\f\v", start);
        words_.push_back(folded.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? folded.size() : end;
    }
}

std::string CatalogueSearch::Folded(std::string_view text) const {
    // Plain ASCII is its own composed form and folds by its letters alone: most paths, without the caller's fold
    // (which a search over a whole catalogue would otherwise call twice a photograph).
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return fold_(text);
    return AsciiFold(text);
}

bool CatalogueSearch::Matches(std::string_view discPath) const {
    if (words_.empty())
        return false;
    // For a path without "/" the folder is empty and the whole path is the name.
    const std::size_t slash = discPath.rfind('/');
    const std::string folder =
        Folded(slash == std::string_view::npos ? std::string_view() : discPath.substr(0, slash + 1));
    const std::string name = Folded(slash == std::string_view::npos ? discPath : discPath.substr(slash + 1));
    for (const std::string& word : words_) {
        if (folder.find(word) != std::string::npos || name.find(word) != std::string::npos)
            continue;
        // A word without "/" must lie wholly in the folder or in the name. A word with "/" may
        // span the join: "beach/img" is in "photos/2019/beach/" + "img_1.jpg".
        if (word.find('/') == std::string::npos || (folder + name).find(word) == std::string::npos)
            return false;
    }
    return true;
}

} // namespace Restore
