#pragma once

#include "base/Clock.h"

// The computer's clock, in local time.
class SystemClock : public Clock {
public:
    CalendarDate Today() const override;
};
