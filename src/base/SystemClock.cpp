/*
 * Gives today's local date, turning tm's month (counted from 0) and year (counted from 1900) into
 * calendar values.
 */
#include "base/SystemClock.h"

#include <ctime>

CalendarDate SystemClock::Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}
