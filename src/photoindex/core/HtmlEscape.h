#pragma once

#include <string>
#include <string_view>

// Makes a value safe as HTML text or as a quoted attribute value: & < > " ' become character references.
class HtmlEscape {
public:
    static std::string Text(std::string_view value);
};
