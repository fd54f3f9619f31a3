/*
 * Checks the helpers that report which other processes keep a terminal open, and the message built
 * from what they find. Each terminal check starts a PtyControlBlock server over a
 * SimulatedControlBlock and queries its device path. A HoldingProcess, opened inside an inner
 * scope, is the one extra holder: the queries before, inside and after that scope expect none, one
 * and none again. PortBusyDetail is checked as pure text, with one holder, with two, and with
 * none.
 */
#include "link/port_holders.h"

#include "link/tty_bridge.h"
#include "support/holding_process.h"
#include "support/pty_control_block.h"

#include <gtest/gtest.h>

namespace {

// The program that asks is never among the holders: the server in this
// process holds the terminal too.
TEST(PortHolders, FindsTheOtherProcessesThatHoldATerminal)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, false);
    // The server in this process holds the terminal, yet no holder is reported: the asking process
    // is left out.
    EXPECT_TRUE(ProcessesHolding(server.devicePath()).empty());
    {
        const HoldingProcess other(server.devicePath());
        const std::vector<PortHolder> holders = ProcessesHolding(server.devicePath());
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_EQ(holders[0].pid, other.pid);
        // The holder is named by its command, so the HoldingProcess must be running a sleep.
        EXPECT_EQ(holders[0].command, "sleep");
    }
    // The scope has ended and the HoldingProcess with it, so the terminal is back to having no
    // other holder.
    EXPECT_TRUE(ProcessesHolding(server.devicePath()).empty());
    // A path that does not exist and a directory both give an empty list rather than an error.
    EXPECT_TRUE(ProcessesHolding("/nonexistent/ttyUSB0").empty());
    EXPECT_TRUE(ProcessesHolding("/tmp").empty());
}

TEST(PortHolders, TheBusyMessageNamesTheHolders)
{
    // A single holder reads in the singular (держит, программа, её); two or more switch to the
    // plural forms and list every holder in order.
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {{4242, "minicom"}}),
              u"Порт /dev/ttyUSB0 занят: его держит открытым программа «minicom» (PID 4242). Закройте её и повторите "
              u"запись.");
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {{1, "cat"}, {2, "screen"}}),
              u"Порт /dev/ttyUSB0 занят: его держат открытым программы «cat» (PID 1), «screen» (PID 2). Закройте их и "
              u"повторите запись.");
    // With an empty list the message names no program and falls back to a general sentence.
    EXPECT_EQ(PortBusyDetail("/dev/ttyUSB0", {}),
              u"Порт /dev/ttyUSB0 занят другой программой. Закройте её и повторите запись.");
}

// What the libftdi1 bridge asks before it detaches the kernel's driver.
TEST(PortHolders, APortInUseIsToldFromAFreeOne)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, false);
    // std::nullopt means free. The later EXPECT_TRUE calls check only that the optional has a
    // value, not what it holds.
    EXPECT_EQ(PortInUse(server.devicePath()), std::nullopt);
    {
        const HoldingProcess other(server.devicePath());
        EXPECT_TRUE(PortInUse(server.devicePath()));
    }
    // Locked by a write, of this program or another.
    TtyBridge writing(server.devicePath());
    ASSERT_EQ(writing.open(), BridgeStatus::ok);
    // Unlike ProcessesHolding, PortInUse reports a port that this same process has opened for a
    // write.
    EXPECT_TRUE(PortInUse(server.devicePath()));
    writing.close();
    EXPECT_EQ(PortInUse("/nonexistent/ttyUSB0"), std::nullopt);
}

} // namespace
