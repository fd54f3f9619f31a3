// Line settings of a serial device through termios2, which can set any baud
// rate (Linux has no B14400). Kept apart: <asm/termbits.h> clashes with
// <termios.h>.
#pragma once

#include "link/bridge.h"

namespace tty_line {

bool SetSpeed(int fd, unsigned baudRate);
// Raw mode (nothing interpreted, nothing echoed) with the given character format.
bool SetRawCharacterFormat(int fd, const CharacterFormat& format);
bool SetFlowControlOff(int fd);
// Discards what is waiting in both directions.
bool Flush(int fd);
// Discards what is still queued for sending.
bool DiscardQueuedOutput(int fd);
// Further opens of the terminal fail (EBUSY) while `exclusive`, but for root.
bool SetExclusive(int fd, bool exclusive);
// Asks the driver to pass received bytes on at once (a USB serial driver
// otherwise holds them up to 16 ms); false where the driver does not allow it.
bool SetLowLatency(int fd);

} // namespace tty_line
