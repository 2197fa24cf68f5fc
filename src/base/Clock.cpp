/*
 * Writes today's date as two-digit day, two-digit month and four-digit year, joined by nothing for
 * the disc or by "/" for the settings.
 */
#include "base/Clock.h"

#include <cstdio>

namespace {

std::string Format(const CalendarDate& d, const char* separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%s%02d%s%04d", d.day, separator, d.month, separator, d.year);
    return text;
}

} // namespace

std::string Clock::DiscDate() const {
    return Format(Today(), "");
}

std::string Clock::BackupDate() const {
    return Format(Today(), "/");
}
