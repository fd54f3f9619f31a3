// "Записать": checks that exactly one bridge is connected and that there is
// something generated to send, builds the frame sequence of the project and
// runs one transfer. Afterwards it says what the device holds: after a
// complete write the configuration's fingerprint, otherwise which images were
// written completely, which were left untouched, written in part or skipped.
// A write that could not open the port says only what the transfer said:
// that it sent nothing, and why.
#pragma once

#include "link/bridge.h"
#include "link/transfer.h"
#include "link/write_outcome.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <filesystem>

struct WriteCallbacks {
    // Called once before the transfer: progress at its minimum, maximum frameCount.
    std::function<void(std::size_t frameCount)> startProgress;
    TransferCallbacks transfer;
    // Asked once, when every check has passed, for where to keep the transfer
    // log; without it there is no log. May throw a file error.
    std::function<std::filesystem::path()> logPath;
};

// What the write left in the device; none when a check refused it and
// nothing was opened.
std::optional<WriteOutcome> WriteConfiguration(const Project& project, Bridge& bridge, UserDialogs& dialogs,
                                               const WriteCallbacks& callbacks = {});
