/*
 * Runs a simulated control block behind a pseudo-terminal, with one server thread. The constructor
 * opens the master, opens and keeps the slave, makes both raw, creates a wake pipe and only then
 * starts serve(). serve() waits on the master and the pipe and reads up to 256 bytes at a time
 * into deliver(). deliver() feeds the block one byte at a time and passes each reply to send().
 * lineFree_ is the instant the line next goes idle; it is shared by deliver() and send(), both on
 * the server thread. stop() signals the pipe and joins, and the destructor stops the thread before
 * closing any descriptor.
 */
#include "support/pty_control_block.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

void MakeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        throw std::runtime_error("pseudo-terminal: tcgetattr failed");
    // Without raw mode the line discipline eats bytes such as 0x03 and 0x04.
    cfmakeraw(&settings);
    if (tcsetattr(fd, TCSANOW, &settings) != 0)
        throw std::runtime_error("pseudo-terminal: tcsetattr failed");
}

} // namespace

PtyControlBlock::PtyControlBlock(SimulatedControlBlock& block, bool holdWireTime, Clock& clock)
    : block_(block), holdWireTime_(holdWireTime), clock_(clock)
{
    // On any failure the descriptors opened so far are closed through closeMaster() before
    // throwing, so a failed constructor leaves none open; descriptors still at -1 are skipped.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 128> name{};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0) {
        closeMaster();
        throw std::runtime_error("pseudo-terminal: cannot create");
    }
    devicePath_ = name.data();
    std::array<int, 2> wake{};
    slave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0 || pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        closeMaster();
        throw std::runtime_error("pseudo-terminal: cannot open");
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    try {
        MakeRaw(master_);
        MakeRaw(slave_);
    } catch (...) {
        closeMaster();
        throw;
    }
    // The thread starts last, since serve() uses master_ and wakeRead_ at once.
    thread_ = std::thread([this] { serve(); });
}

PtyControlBlock::~PtyControlBlock()
{
    stop();
    closeMaster();
}

void PtyControlBlock::stop()
{
    // A second call, such as the destructor's after an explicit stop(), returns here without
    // writing.
    if (!thread_.joinable())
        return;
    const char wake = 1;
    // The result is ignored: one byte in the pipe only has to make poll return.
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_, &wake, 1);
    thread_.join();
}

void PtyControlBlock::closeMaster()
{
    for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void PtyControlBlock::serve()
{
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        std::array<pollfd, 2> entries{{{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
        if (poll(entries.data(), entries.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is checked before the master, so bytes still pending on the master are
        // dropped once stop() is called.
        if (entries[1].revents != 0)
            return;
        if ((entries[0].revents & (POLLERR | POLLNVAL)) != 0)
            return;
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file, or a read error other than EAGAIN or EINTR, ends serving.
        if (n <= 0)
            return;
        if (!deliver(buffer.data(), static_cast<std::size_t>(n)))
            return;
    }
}

bool PtyControlBlock::deliver(const std::uint8_t* bytes, std::size_t count)
{
    const auto characterTime = std::chrono::duration_cast<Clock::Instant::duration>(CharacterTime(kLinkBaudRate));
    // The line is busy until the last character queued on it has gone out;
    // a frame is complete when its last byte has come in.
    lineFree_ = std::max(lineFree_, clock_.now());
    // Each incoming byte advances lineFree_ by one character time before the block sees it.
    // lineFree_ then marks when that byte has fully arrived, so send() schedules a reply after its
    // frame's last byte.
    for (std::size_t i = 0; i < count; ++i) {
        lineFree_ += characterTime;
        const std::vector<std::uint8_t> reply = block_.receive(bytes + i, 1);
        if (block_.vanished()) {
            // Unplugged: the host sees its line hang up.
            ::close(master_);
            // Set to -1 so closeMaster() does not close it a second time.
            master_ = -1;
            return false;
        }
        if (!reply.empty() && !send(reply))
            return false;
    }
    return true;
}

bool PtyControlBlock::send(const std::vector<std::uint8_t>& reply)
{
    const auto characterTime = std::chrono::duration_cast<Clock::Instant::duration>(CharacterTime(kLinkBaudRate));
    for (std::uint8_t byte : reply) {
        // Without held wire time lineFree_ is not advanced for replies, and every byte is written
        // at once.
        if (holdWireTime_) {
            // A byte is out once its last stop bit is. Absolute times, so that
            // oversleeping one pause does not add up over the transfer.
            lineFree_ += characterTime;
            clock_.sleepUntil(lineFree_);
        }
        // A failed write ends serving, and so does a write of fewer than one byte.
        if (::write(master_, &byte, 1) != 1)
            return false;
    }
    return true;
}
