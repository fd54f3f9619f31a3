/*
 * Finds which other processes have a serial device open by scanning /proc, and turns what it finds
 * into a message for the user. ProcessesHolding walks each numeric /proc entry and asks
 * HoldsDevice whether any of its open files is the device, naming each match through CommandOf.
 * PortInUse tries that scan first, and only when it sees no holder does it open the port itself to
 * detect an exclusive hold or an flock lock that /proc cannot show. PortBusyDetail builds the text
 * either way.
 */
#include "link/port_holders.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string CommandOf(const fs::path& process)
{
    // A process that has exited or cannot be read gives an empty name rather than an error.
    std::ifstream in(process / "comm");
    std::string command;
    std::getline(in, command);
    return command;
}

bool HoldsDevice(const fs::path& process, dev_t device)
{
    std::error_code error;
    // When fd cannot be listed (another user's process, or one already gone), the error_code
    // leaves the loop empty and the process counts as not holding the device.
    for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", error)) {
        struct stat target {};
        // stat follows the link to the open file itself.
        if (::stat(fd.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode) && target.st_rdev == device)
            return true;
    }
    return false;
}

} // namespace

std::vector<PortHolder> ProcessesHolding(const std::string& devicePath)
{
    std::vector<PortHolder> holders;
    struct stat port {};
    // Only a character device is looked for, since its st_rdev is what open files are matched
    // against.
    if (::stat(devicePath.c_str(), &port) != 0 || !S_ISCHR(port.st_mode))
        return holders;
    const int self = static_cast<int>(getpid());
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        int pid = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Entries such as "self" or "sys" fail to parse, and "12ab" stops short of the end, so
        // only whole decimal names count as processes.
        if (failure != std::errc() || end != name.data() + name.size() || pid == self)
            continue;
        if (HoldsDevice(process.path(), port.st_rdev))
            holders.push_back({pid, CommandOf(process.path())});
    }
    return holders;
}

Text PortBusyDetail(const std::string& devicePath, const std::vector<PortHolder>& holders)
{
    const Text port = u"Порт " + FromUtf8(devicePath) + u" занят";
    if (holders.empty())
        return port + u" другой программой. Закройте её и повторите запись.";
    Text names;
    for (const PortHolder& holder : holders)
        names += (names.empty() ? u"«" : u", «") + FromUtf8(holder.command) + u"» (PID " + Decimal(holder.pid) + u")";
    return port + (holders.size() == 1 ? u": его держит открытым программа " : u": его держат открытым программы ") +
           names + (holders.size() == 1 ? u". Закройте её и повторите запись." : u". Закройте их и повторите запись.");
}

std::optional<Text> PortInUse(const std::string& devicePath)
{
    std::vector<PortHolder> holders = ProcessesHolding(devicePath);
    if (!holders.empty())
        return PortBusyDetail(devicePath, holders);
    // O_NONBLOCK keeps the open from waiting on the line, and the descriptor is closed again at
    // once, so nothing is left held.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? std::optional(PortBusyDetail(devicePath, {})) : std::nullopt;
    // The lock taken here is dropped by the close, so a free port stays free.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked ? std::optional(PortBusyDetail(devicePath, {})) : std::nullopt;
}
