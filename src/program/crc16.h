// CRC-16/MODBUS (reflected polynomial 0xA001, initial 0xFFFF, no final XOR),
// returned in check-word form: the CRC's high byte in the low byte. A check
// word is sent low byte first, so every CRC field of the program images and
// the link frames puts the CRC's high byte on the wire first.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint16_t ComputeCrc16(const std::uint8_t* bytes, std::size_t count);
