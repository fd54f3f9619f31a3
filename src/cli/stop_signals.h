// Ctrl+C during a write: while a StopOnSignals lives, SIGINT and SIGTERM only
// ask for a stop, which the transfer acts on between two frames; the earlier
// handling of both signals comes back when it ends.
#pragma once

#include <signal.h>

class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

    bool stopRequested() const;

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};
