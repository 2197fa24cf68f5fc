#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The search of the "Find a photo" page (docs/find-a-photo.md), over disc paths: each word of the query must be
// in the photograph's folder on the disc or in its name, compared without regard to case and composed alike (an
// accented letter written as two characters matches the one-character form); a word with a "/" may also run from
// the folder into the name. Bytes that are not UTF-8 count as U+FFFD.
namespace Restore {

class CatalogueSearch {
public:
    explicit CatalogueSearch(std::string_view query);

    // Whether the query has any word (an empty query matches nothing).
    bool Empty() const { return words_.empty(); }
    // Whether the photograph at `discPath` ("Photos/2019/Beach/IMG_1.jpg") matches.
    bool Matches(std::string_view discPath) const;

    // Folded text: lower case (Unicode's default mapping, as JavaScript's toLowerCase) of its NFC form.
    static std::string Fold(std::string_view text);

private:
    std::vector<std::string> words_;
};

} // namespace Restore
