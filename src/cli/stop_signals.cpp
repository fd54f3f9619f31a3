#include "cli/stop_signals.h"

#include <atomic>

namespace {

std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int)
{
    stopAsked.store(true);
}

} // namespace

StopOnSignals::StopOnSignals()
{
    stopAsked.store(false);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART: a skip question waiting on standard input is
    // interrupted and answered No, which ends the transfer as asked.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previousInterrupt_);
    sigaction(SIGTERM, &action, &previousTerminate_);
}

StopOnSignals::~StopOnSignals()
{
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
}

bool StopOnSignals::stopRequested() const
{
    return stopAsked.load();
}
