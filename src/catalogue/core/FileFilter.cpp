/*
 * Turns the FileFilter setting into the filter in force, and tests paths against it by comparing
 * extensions piece by piece, ignoring letter case.
 */
#include "catalogue/core/FileFilter.h"

namespace {

std::string_view ExtensionOf(std::string_view text) {
    const auto dot = text.rfind('.');
    // A text without a dot is its own extension, so "a.b.JPG" gives "JPG" and "photo" gives
    // "photo".
    return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

char Lower(char c) {
    // Only ASCII letters are folded. Other bytes, UTF-8 ones included, are compared as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

} // namespace

std::string FileFilter::FromSetting(const std::string& setting) {
    if (setting.empty())
        return kDefault;
    return setting.size() > kMaxLength ? setting.substr(0, kMaxLength) : setting;
}

bool MatchesFilter(std::string_view path, std::string_view filter) {
    const std::string_view extension = ExtensionOf(path);
    std::size_t start = 0;
    // The "<=" lets the piece after the last comma be read. For example, "*.JPG, *.PNG" gives
    // "*.JPG" and " *.PNG", and the leading space falls before the dot, so it still matches "PNG".
    // An empty filter yields one empty piece and matches nothing.
    while (start <= filter.size()) {
        auto comma = filter.find(',', start);
        if (comma == std::string_view::npos)
            comma = filter.size();
        const std::string_view piece = filter.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty())
            continue;
        if (EqualNoCase(piece, "*.*"))
            return true;
        if (EqualNoCase(ExtensionOf(piece), extension))
            return true;
    }
    return false;
}
