#include "link/port_holders.h"

#include "link/tty_bridge.h"
#include "support/pty_control_block.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

std::string OwnCommand()
{
    std::ifstream in("/proc/self/comm");
    std::string command;
    std::getline(in, command);
    return command;
}

TEST(PortHolders, FindsTheProcessesThatHoldATerminal)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, false); // holds the terminal open itself
    const std::vector<PortHolder> holders = ProcessesHolding(server.devicePath());
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, getpid());
    EXPECT_EQ(holders[0].command, OwnCommand());
    EXPECT_TRUE(ProcessesHolding("/nonexistent/ttyUSB0").empty());
    EXPECT_TRUE(ProcessesHolding("/tmp").empty());
}

TEST(PortHolders, TheBusyMessageNamesTheHolders)
{
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {{4242, "minicom"}}),
              u"Порт /dev/ttyUSB0 занят: его держит открытым программа «minicom» (PID 4242). Закройте её и повторите "
              u"запись.");
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {{1, "cat"}, {2, "screen"}}),
              u"Порт /dev/ttyUSB0 занят: его держат открытым программы «cat» (PID 1), «screen» (PID 2). Закройте их и "
              u"повторите запись.");
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {}),
              u"Порт /dev/ttyUSB0 занят другой программой. Закройте её и повторите запись.");
}

// What the libftdi1 bridge asks before it detaches the kernel's driver.
TEST(PortHolders, APortInUseIsToldFromAFreeOne)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, false);
    // The server's own hold counts: any program that holds the port open.
    EXPECT_TRUE(PortInUse(server.devicePath()));
    EXPECT_EQ(PortInUse("/nonexistent/ttyUSB0"), std::nullopt);
}

} // namespace
