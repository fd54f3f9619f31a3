/*
 * Calls RerunUnderUmockdev with the command line before Google Test parses it, then runs every
 * registered test.
 */
#include "support/emulated_ftdi.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    RerunUnderUmockdev(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
