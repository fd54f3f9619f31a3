// Which bridge a write uses: the tty bridge on a serial device or
// pseudo-terminal when a path is given, libftdi1 otherwise.
#pragma once

#include "link/bridge.h"

#include <memory>
#include <optional>
#include <string>

// The environment variable that names a serial device for the tty bridge.
inline constexpr const char* kPortVariable = "MINI_TARVEL_PORT";

// `origin` names where the port came from in the messages.
std::unique_ptr<Bridge> MakeBridge(const std::optional<std::string>& port,
                                   const Text& origin = u"заданный параметром --port");

// The tty bridge on MINI_TARVEL_PORT when it is set and not empty, otherwise
// the libftdi1 bridge.
std::unique_ptr<Bridge> MakeBridgeFromEnvironment();

// The path in MINI_TARVEL_PORT, when set and not empty.
std::optional<std::string> PortFromEnvironment();
