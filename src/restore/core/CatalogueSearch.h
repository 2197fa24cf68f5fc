#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The search of the "Find a photo" page (docs/find-a-photo.md), over disc paths: each word of the query must be
// in the photograph's folder on the disc or in its name, compared without regard to case and composed alike (an
// accented letter written as two characters matches the one-character form); a word with a "/" may also run from
// the folder into the name. Bytes that are not UTF-8 count as U+FFFD.
//
// The folding (Unicode's lower case of the NFC form) is given by the caller: the ui and the command line pass Qt's,
// and without one only ASCII letters are folded.
namespace Restore {

class CatalogueSearch {
public:
    // Folds a text for comparing: lower case of its NFC form.
    using Fold = std::function<std::string(std::string_view)>;

    explicit CatalogueSearch(std::string_view query, Fold fold = AsciiFold);

    // Whether the query has any word (an empty query matches nothing).
    bool Empty() const { return words_.empty(); }
    // Whether the photograph at `discPath` ("Photos/2019/Beach/IMG_1.jpg") matches.
    bool Matches(std::string_view discPath) const;

    // ASCII letters in lower case, every other byte as it is.
    static std::string AsciiFold(std::string_view text);

private:
    std::string Folded(std::string_view text) const;

    Fold fold_;
    std::vector<std::string> words_;
};

} // namespace Restore
