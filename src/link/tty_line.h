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

} // namespace tty_line
