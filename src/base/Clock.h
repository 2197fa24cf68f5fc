#pragma once

#include <string>

// A day of the calendar, in local time.
struct CalendarDate {
    int day = 1;
    int month = 1;
    int year = 1970;
};

// Today's date, behind an interface so that tests can fix it. Orvanel writes the date in two ways: on the disc
// (its label and the disc image names) and in the settings (the date of the last backup).
class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarDate Today() const = 0;

    // "%d%m%Y": "24122026" for 24 December 2026.
    std::string DiscDate() const;
    // "%d/%m/%Y": "24/12/2026", as LastBackupDate holds it.
    std::string BackupDate() const;
};
