#pragma once

#include "base/Clock.h"

// A clock that always tells the same day.
class FixedClock : public Clock {
public:
    explicit FixedClock(CalendarDate day) : day_(day) {}
    CalendarDate Today() const override { return day_; }
    void Set(CalendarDate day) { day_ = day; }

private:
    CalendarDate day_;
};
