// The time source of every time-dependent piece of the link, so that tests
// can give them a clock they control instead of waiting.
#pragma once

#include <chrono>

class Clock {
public:
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    virtual void sleepUntil(Instant instant) = 0;
};

// The machine's steady clock.
Clock& SystemClock();
