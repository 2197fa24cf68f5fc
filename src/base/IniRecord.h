#pragma once

#include <string>

// One significant line of the settings file, in file order.
struct IniRecord {
    std::string Comments; // comment lines that stood above this line, each ending in "\r\n"
    char Marker = ' ';    // '#' or ';' for a commented-out line, else a space
    std::string Section;  // the section the line belongs to; for a header line, its own name
    std::string Key;      // empty for a section header line
    std::string Value;    // text after the first "="
};
