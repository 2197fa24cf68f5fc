/*
 * Percent-encodes relative paths byte by byte. Segment keeps letters, digits and - . _ ~ and
 * writes every other byte as % followed by two upper-case hex digits. Of cuts the path at each
 * "/", encodes each piece with Segment and puts the slashes back unencoded.
 */
#include "photoindex/core/UrlPath.h"

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string UrlPath::Segment(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size());
    for (const char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high half of the byte comes first, then the low half: "&" (0x26) becomes "%26",
            // and a UTF-8 byte 0xC3 becomes "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string UrlPath::Of(std::string_view path) {
    std::string out;
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        out += Segment(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}
