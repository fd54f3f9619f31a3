/*
 * Applies line settings to an open serial descriptor through the termios2 ioctls, so any numeric
 * baud rate can be set. Each termios setting goes through Update, which reads the current
 * termios2, changes only its own fields and writes the whole structure back. The calls can
 * therefore come in any order, and each keeps what the others set. Flushing, exclusive mode and
 * low latency use their own ioctls and leave termios2 alone.
 */
#include "link/tty_line.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace tty_line {

namespace {

// Returns false when either ioctl fails; after a failed read nothing is written to the port.
template <typename Change>
bool Update(int fd, Change change)
{
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    change(settings);
    return ioctl(fd, TCSETS2, &settings) == 0;
}

} // namespace

bool SetSpeed(int fd, unsigned baudRate)
{
    return Update(fd, [baudRate](termios2& t) {
        // Clearing the output and input baud fields and setting BOTHER in both makes the driver
        // take c_ospeed and c_ispeed as plain numbers, so 14400 is set as 14400.
        t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
        t.c_ispeed = baudRate;
        t.c_ospeed = baudRate;
    });
}

bool SetRawCharacterFormat(int fd, const CharacterFormat& format)
{
    // A format outside 5 to 8 data bits or 1 to 2 stop bits is refused before the port is touched.
    if (format.dataBits < 5 || format.dataBits > 8 || format.stopBits < 1 || format.stopBits > 2)
        return false;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    return Update(fd, [&format](termios2& t) {
        // What cfmakeraw clears: no input, output or line processing at all.
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        // ... and what another program may have left on the port.
        t.c_iflag &= ~static_cast<tcflag_t>(IUCLC | INPCK | IGNPAR | IMAXBEL | IXOFF | IXANY);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
        // kSizes is indexed by dataBits minus 5, so 8 data bits picks CS8. CREAD enables the
        // receiver, and CLOCAL makes the line ignore the modem control lines.
        t.c_cflag |= kSizes[format.dataBits - 5] | CREAD | CLOCAL;
        if (format.stopBits == 2)
            t.c_cflag |= CSTOPB;
        if (format.parity != Parity::none)
            t.c_cflag |= PARENB;
        if (format.parity == Parity::odd)
            t.c_cflag |= PARODD;
        // With VMIN and VTIME at 0 a read returns at once with whatever is buffered; the waiting
        // is done by ppoll in the bridge.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
    });
}

bool SetFlowControlOff(int fd)
{
    return Update(fd, [](termios2& t) {
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    });
}

bool Flush(int fd)
{
    return ioctl(fd, TCFLSH, TCIOFLUSH) == 0;
}

bool DiscardQueuedOutput(int fd)
{
    return ioctl(fd, TCFLSH, TCOFLUSH) == 0;
}

bool SetExclusive(int fd, bool exclusive)
{
    return ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL) == 0;
}

bool SetLowLatency(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    // When the flag is already on, nothing is written, so a driver that refuses TIOCSSERIAL still
    // reports true here.
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

} // namespace tty_line
