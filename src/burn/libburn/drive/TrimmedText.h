#pragma once

#include <string>

// A text the drive libraries hand over in a fixed-size field, without the spaces they pad it with.
inline std::string TrimmedText(const char* text) {
    std::string s = text;
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
