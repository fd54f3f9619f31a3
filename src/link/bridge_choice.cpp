/*
 * Picks the bridge for a write: a TtyBridge on the system clock at the link's baud rate when a
 * port path is given, the libftdi1 bridge otherwise. The environment variable feeds the same
 * choice.
 */
#include "link/bridge_choice.h"

#include "link/ftdi_bridge.h"
#include "link/tty_bridge.h"

#include <cstdlib>

std::unique_ptr<Bridge> MakeBridge(const std::optional<std::string>& port, const Text& origin)
{
    if (port && !port->empty())
        return std::make_unique<TtyBridge>(*port, SystemClock(), SerialReceiveTiming(kLinkBaudRate), origin);
    return std::make_unique<FtdiBridge>();
}

std::optional<std::string> PortFromEnvironment()
{
    const char* value = std::getenv(kPortVariable);
    // An empty value counts as unset, so MakeBridge falls back to the FTDI bridge.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::unique_ptr<Bridge> MakeBridgeFromEnvironment()
{
    return MakeBridge(PortFromEnvironment(), u"заданный в " + FromUtf8(kPortVariable));
}
