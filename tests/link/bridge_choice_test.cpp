/*
 * Checks which link bridge gets built: a named port gives the tty bridge, while no port or an
 * empty one gives the FTDI bridge. The port can also come from the MINI_TARVEL_PORT environment
 * variable.
 */
#include "link/bridge_choice.h"

#include "link/ftdi_bridge.h"
#include "link/tty_bridge.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

TEST(BridgeChoice, APortMeansTheTtyBridge)
{
    EXPECT_NE(dynamic_cast<TtyBridge*>(MakeBridge(std::string("/dev/pts/9")).get()), nullptr);
    EXPECT_NE(dynamic_cast<FtdiBridge*>(MakeBridge(std::nullopt).get()), nullptr);
    EXPECT_NE(dynamic_cast<FtdiBridge*>(MakeBridge(std::string()).get()), nullptr);
}

TEST(BridgeChoice, TheEnvironmentNamesThePort)
{
    ASSERT_EQ(setenv("MINI_TARVEL_PORT", "/dev/ttyUSB3", 1), 0);
    EXPECT_EQ(PortFromEnvironment(), "/dev/ttyUSB3");
    EXPECT_NE(dynamic_cast<TtyBridge*>(MakeBridgeFromEnvironment().get()), nullptr);
    // An empty value counts as no port, like an unset variable; the variable is removed at the end
    // so later tests see none.
    ASSERT_EQ(setenv("MINI_TARVEL_PORT", "", 1), 0);
    EXPECT_EQ(PortFromEnvironment(), std::nullopt);
    ASSERT_EQ(unsetenv("MINI_TARVEL_PORT"), 0);
    EXPECT_EQ(PortFromEnvironment(), std::nullopt);
}

TEST(FtdiBridge, WithoutABridgeNothingOpensAndCloseIsHarmless)
{
    FtdiBridge bridge;
    // With no FTDI bridge present, open returns anything but ok, and a read after close still
    // reports failed.
    EXPECT_NE(bridge.open(), BridgeStatus::ok);
    bridge.close();
    std::size_t received = 0;
    std::uint8_t buffer[8];
    EXPECT_EQ(bridge.read(buffer, sizeof buffer, received), BridgeStatus::failed);
}

} // namespace
