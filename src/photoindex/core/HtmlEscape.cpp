/*
 * Replaces & < > " ' with their character references and copies every other byte unchanged, so
 * UTF-8 text passes through intact.
 */
#include "photoindex/core/HtmlEscape.h"

std::string HtmlEscape::Text(std::string_view value) {
    std::string out;
    // Reserves the input's size; each escape adds three to five bytes beyond it.
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
