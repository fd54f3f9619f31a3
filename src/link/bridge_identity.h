// Which bridge a write went through, for the record of the write: its kind
// and, where the bridge says, its description and serial number.
#pragma once

#include "link/bridge.h"

struct BridgeIdentity {
    Text kind;        // "ftdi", "tty", "simulated" or "other"
    Text description; // the tty's path; "" where the bridge gives none
    Text serial;      // "" where the bridge gives none
    bool operator==(const BridgeIdentity&) const = default;
};

BridgeIdentity IdentifyBridge(const Bridge& bridge);
