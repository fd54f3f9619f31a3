#include "program/crc16.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc16, CheckValueInCheckWordForm)
{
    const std::string digits = "123456789";
    // CRC-16/MODBUS of the check string is 0x4B37; its high byte comes first.
    EXPECT_EQ(ComputeCrc16(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0x374B);
    EXPECT_EQ(ComputeCrc16(nullptr, 0), 0xFFFF);
}
