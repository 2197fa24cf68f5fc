#pragma once

#include <string>
#include <string_view>

// Relative link targets for the site's pages: each path segment percent-encoded (every byte but letters, digits
// and - . _ ~), segments joined with "/". The result holds no character that HTML, a quoted attribute or a
// script string would take specially, so a folder named "Tom & Jerry #2" or "<b>" stays one harmless link.
class UrlPath {
public:
    static std::string Segment(std::string_view segment);
    // `path` is a relative path with "/" between its segments; empty segments are kept as they are.
    static std::string Of(std::string_view path);
};
