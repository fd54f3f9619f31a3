/*
 * Provides the process's real Clock on steady_clock, so changes to wall time do not move timeouts.
 */
#include "link/clock.h"

#include <thread>

namespace {

class SteadyClock final : public Clock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    void sleepUntil(Instant instant) override { std::this_thread::sleep_until(instant); }
};

} // namespace

Clock& SystemClock()
{
    // Created on the first call and shared by every caller after that.
    static SteadyClock clock;
    return clock;
}
