#include "link/bridge_identity.h"

#include "link/ftdi_bridge.h"
#include "link/simulated_control_block.h"
#include "link/tty_bridge.h"

BridgeIdentity IdentifyBridge(const Bridge& bridge)
{
    // The description and serial number of an FTDI bridge belong here once
    // the libftdi1 bridge reads them from the chip it opened.
    if (dynamic_cast<const FtdiBridge*>(&bridge) != nullptr)
        return {u"ftdi", {}, {}};
    if (const auto* tty = dynamic_cast<const TtyBridge*>(&bridge))
        return {u"tty", FromUtf8(tty->devicePath()), {}};
    if (dynamic_cast<const SimulatedControlBlock*>(&bridge) != nullptr)
        return {u"simulated", {}, {}};
    return {u"other", {}, {}};
}
