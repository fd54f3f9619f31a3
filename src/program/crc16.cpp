/*
 * Builds the 256-entry table for the reflected polynomial 0xA001 at compile time. It then runs the
 * byte-wise table CRC and swaps the result's bytes into check-word form.
 */
#include "program/crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint16_t ComputeCrc16(const std::uint8_t* bytes, std::size_t count)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ bytes[i]) & 0xFF]);
    // Byte swap: a CRC of 0x1234 is returned as 0x3412; an empty input gives 0xFFFF.
    return static_cast<std::uint16_t>(((crc & 0xFF) << 8) | (crc >> 8));
}
