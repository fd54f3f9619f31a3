// A clock that moves only when told to, or when something sleeps on it.
#pragma once

#include "link/clock.h"

#include <algorithm>

class ManualClock final : public Clock {
public:
    Instant now() const override { return now_; }
    void sleepUntil(Instant instant) override { now_ = std::max(now_, instant); }
    void advance(std::chrono::microseconds by) { now_ += by; }

private:
    Instant now_{};
};
