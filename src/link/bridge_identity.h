// Which bridge a write goes through, for the transfer log, the write's
// outcome and the record of the write: its kind and, where the bridge reads
// them at open, its description, serial number and place on the USB bus.
#pragma once

#include "text/text.h"

struct BridgeIdentity {
    Text kind;        // "ftdi", "tty", "simulated" or "other"
    Text description; // the chip's product text, or the tty's path; "" where there is none
    Text serial;      // "" where the bridge gives none
    Text busPath;     // the FTDI bridge's USB bus path; "" otherwise
    bool operator==(const BridgeIdentity&) const = default;
};

// «КЦУ через мост FTDI, серийный номер A1B2C3 («FT232R USB UART», USB 1-2)»
// for an FTDI bridge, where a bridge built into the КЦУ names the device;
// "" for the other kinds, whose messages name their port already.
Text BridgeIdentityText(const BridgeIdentity& identity);
