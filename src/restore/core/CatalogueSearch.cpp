#include "restore/core/CatalogueSearch.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace Restore {

std::string CatalogueSearch::Fold(std::string_view text) {
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string folded(text);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(unicode, status) : unicode;
    if (U_FAILURE(status))
        composed = unicode;
    composed.toLower(icu::Locale::getRoot());
    std::string folded;
    composed.toUTF8String(folded);
    return folded;
}

CatalogueSearch::CatalogueSearch(std::string_view query) {
    const std::string folded = Fold(query);
    std::size_t at = 0;
    while (at < folded.size() && words_.size() < 30) {
        const std::size_t start = folded.find_first_not_of(" \t\n\r\f\v", at);
        if (start == std::string::npos)
            break;
        const std::size_t end = folded.find_first_of(" \t\n\r\f\v", start);
        words_.push_back(folded.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? folded.size() : end;
    }
}

bool CatalogueSearch::Matches(std::string_view discPath) const {
    if (words_.empty())
        return false;
    const std::size_t slash = discPath.rfind('/');
    const std::string folder = Fold(slash == std::string_view::npos ? std::string_view() : discPath.substr(0, slash + 1));
    const std::string name = Fold(slash == std::string_view::npos ? discPath : discPath.substr(slash + 1));
    for (const std::string& word : words_) {
        if (folder.find(word) != std::string::npos || name.find(word) != std::string::npos)
            continue;
        if (word.find('/') == std::string::npos || (folder + name).find(word) == std::string::npos)
            return false;
    }
    return true;
}

} // namespace Restore
