// "Записать": checks that exactly one bridge is connected and that there is
// something generated to send, builds the frame sequence of the project and
// runs one transfer.
#pragma once

#include "link/bridge.h"
#include "link/transfer.h"
#include "model/project.h"
#include "model/user_dialogs.h"

struct WriteCallbacks {
    // Called once before the transfer: progress at its minimum, maximum frameCount.
    std::function<void(std::size_t frameCount)> startProgress;
    TransferCallbacks transfer;
};

// True when a transfer was started (whatever its end).
bool WriteConfiguration(const Project& project, Bridge& bridge, UserDialogs& dialogs,
                        const WriteCallbacks& callbacks = {});
