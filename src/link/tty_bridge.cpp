#include "link/tty_bridge.h"

#include "link/port_holders.h"
#include "link/tty_line.h"
#include "text/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A write that the device does not take within this time has failed.
constexpr std::chrono::milliseconds kWriteBound{1000};

timespec ToTimespec(std::chrono::microseconds wait)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count())};
}

// Waits for `events` on fd; false when the device hung up or failed.
bool WaitFor(int fd, short events, std::chrono::microseconds wait, bool& ready)
{
    pollfd entry{fd, events, 0};
    const timespec timeout = ToTimespec(wait);
    const int result = ppoll(&entry, 1, &timeout, nullptr);
    ready = false;
    if (result < 0)
        return errno == EINTR;
    if (result == 0)
        return true;
    if ((entry.revents & (POLLERR | POLLNVAL)) != 0)
        return false;
    ready = (entry.revents & (events | POLLHUP)) != 0;
    return true;
}

class TtyByteSource final : public ByteSource {
public:
    explicit TtyByteSource(int fd) : fd_(fd) {}

    BridgeStatus readSome(std::uint8_t* buffer, std::size_t capacity, std::chrono::microseconds waitAtMost,
                          std::size_t& received) override
    {
        received = 0;
        bool ready = false;
        if (!WaitFor(fd_, POLLIN, waitAtMost, ready))
            return BridgeStatus::failed;
        if (!ready)
            return BridgeStatus::ok;
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0) {
            received = static_cast<std::size_t>(n);
            return BridgeStatus::ok;
        }
        // End of file on a terminal: the other side hung up (unplugged).
        if (n == 0)
            return BridgeStatus::failed;
        return errno == EAGAIN || errno == EINTR ? BridgeStatus::ok : BridgeStatus::failed;
    }

private:
    int fd_;
};

BridgeStatus StatusOf(bool done)
{
    return done ? BridgeStatus::ok : BridgeStatus::failed;
}

} // namespace

TtyBridge::TtyBridge(std::string devicePath, Clock& clock, const ReceiveTiming& timing, Text origin)
    : devicePath_(std::move(devicePath)), clock_(clock), timing_(timing), origin_(std::move(origin))
{
}

TtyBridge::~TtyBridge()
{
    close();
}

Text TtyBridge::portName() const
{
    const Text path = FromUtf8(devicePath_);
    return origin_.empty() ? u"Порт " + path : u"Порт " + path + u", " + origin_ + u",";
}

BridgeStatus TtyBridge::countDevices(std::size_t& count)
{
    count = 0;
    notFound_.clear();
    const Text check = u" Проверьте путь к порту, кабель USB и питание КЦУ.";
    struct stat device {};
    if (::stat(devicePath_.c_str(), &device) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return BridgeStatus::failed;
        notFound_ = portName() + u" не найден." + check;
        return BridgeStatus::ok;
    }
    // Only a terminal is a serial line; opening it (without waiting for a
    // carrier, without becoming its controlling terminal) is how to tell.
    bool terminal = S_ISCHR(device.st_mode);
    if (terminal) {
        const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Busy or forbidden: a terminal all the same, and open() says why.
        terminal = fd >= 0 ? isatty(fd) == 1 : errno == EBUSY || errno == EACCES || errno == EPERM;
        if (fd >= 0)
            ::close(fd);
    }
    if (!terminal)
        notFound_ = portName() + u" не является последовательным портом (терминалом)." + check;
    count = terminal ? 1 : 0;
    return BridgeStatus::ok;
}

BridgeStatus TtyBridge::refuse(BridgeStatus status, Text detail)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    openFailure_ = std::move(detail);
    return status;
}

BridgeStatus TtyBridge::open()
{
    close();
    openFailure_.clear();
    fd_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        if (error == EBUSY)
            return refuse(BridgeStatus::busy, PortBusyDetail(devicePath_, ProcessesHolding(devicePath_)));
        if (error == EACCES || error == EPERM)
            return refuse(BridgeStatus::permissionDenied,
                          u"Нет прав доступа к " + FromUtf8(devicePath_) +
                              u". Добавьте пользователя в группу dialout (sudo usermod -aG dialout $USER) и войдите "
                              u"в систему заново.");
        return refuse(BridgeStatus::failed, portName() + u": " + SystemErrorText(error) + u".");
    }
    if (isatty(fd_) != 1)
        return refuse(BridgeStatus::failed, portName() + u" не является последовательным портом (терминалом).");
    // The lock keeps out every other write, root's included; the exclusive
    // mode keeps out every other program that opens the port after us.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return refuse(BridgeStatus::busy, PortBusyDetail(devicePath_, ProcessesHolding(devicePath_)));
    if (!tty_line::SetExclusive(fd_, true))
        return refuse(BridgeStatus::failed, portName() + u": " + SystemErrorText(errno) + u".");
    // A ttyUSB passes bytes on at once; a pseudo-terminal has nothing to set.
    tty_line::SetLowLatency(fd_);
    return BridgeStatus::ok;
}

BridgeStatus TtyBridge::setSpeed(unsigned baudRate)
{
    return StatusOf(isOpen() && tty_line::SetSpeed(fd_, baudRate));
}

BridgeStatus TtyBridge::setCharacterFormat(const CharacterFormat& format)
{
    return StatusOf(isOpen() && tty_line::SetRawCharacterFormat(fd_, format));
}

BridgeStatus TtyBridge::setFlowControlOff()
{
    return StatusOf(isOpen() && tty_line::SetFlowControlOff(fd_));
}

BridgeStatus TtyBridge::purge()
{
    return StatusOf(isOpen() && tty_line::Flush(fd_));
}

BridgeStatus TtyBridge::write(const std::uint8_t* bytes, std::size_t count, std::size_t& written)
{
    written = 0;
    if (!isOpen())
        return BridgeStatus::failed;
    const Clock::Instant deadline = clock_.now() + kWriteBound;
    while (written < count) {
        const ssize_t n = ::write(fd_, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return BridgeStatus::failed;
        const Clock::Instant now = clock_.now();
        if (now >= deadline)
            return BridgeStatus::failed;
        bool ready = false;
        if (!WaitFor(fd_, POLLOUT, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now), ready))
            return BridgeStatus::failed;
    }
    return BridgeStatus::ok;
}

BridgeStatus TtyBridge::setTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds)
{
    timing_.firstByteTimeout = read;
    return BridgeStatus::ok;
}

BridgeStatus TtyBridge::read(std::uint8_t* buffer, std::size_t capacity, std::size_t& received)
{
    received = 0;
    if (!isOpen())
        return BridgeStatus::failed;
    TtyByteSource source(fd_);
    return ReceiveReply(source, clock_, timing_, buffer, capacity, received);
}

void TtyBridge::close()
{
    // Bytes still queued after a failed write would hold close() for the
    // driver's closing wait.
    if (fd_ >= 0) {
        tty_line::DiscardQueuedOutput(fd_);
        // The exclusive mode stays on the terminal, not on this descriptor.
        tty_line::SetExclusive(fd_, false);
        ::close(fd_);
    }
    fd_ = -1;
}
