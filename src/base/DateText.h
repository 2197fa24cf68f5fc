#pragma once

#include <string>

// "2026-12-13" as "13 December 2026", how the wizard names the day of a backup; other text stays as it is.
inline std::string DateInWords(const std::string& isoDate) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-')
        return isoDate;
    const int month = (isoDate[5] - '0') * 10 + (isoDate[6] - '0');
    const int day = (isoDate[8] - '0') * 10 + (isoDate[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return isoDate;
    return std::to_string(day) + " " + kMonths[month - 1] + " " + isoDate.substr(0, 4);
}
