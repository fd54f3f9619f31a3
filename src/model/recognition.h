// Block type and signal kind codes, recognised from description lines by
// case-sensitive containment, first match in table order.
#pragma once

#include "text/text.h"

#include <cstdint>

namespace BlockType {
constexpr std::uint8_t Unrecognised = 255;
constexpr std::uint8_t ControlBlock = 12; // КЦУ, the block the device link talks to
constexpr std::uint8_t AuxiliaryKnp = 16;
constexpr std::uint8_t AuxiliaryKpi = 17;
} // namespace BlockType

namespace SignalKind {
constexpr std::uint8_t None = 0;
constexpr std::uint8_t Sensor = 1;    // ВОД
constexpr std::uint8_t TripInput = 2; // МТЗ, ЗМН
constexpr std::uint8_t Trip = 3;      // Откл
constexpr std::uint8_t TransferBlock = 4; // Запрет АВР
constexpr std::uint8_t RecloseBlock = 5;  // Запрет АПВ
} // namespace SignalKind

std::uint8_t RecogniseBlockType(TextView line);
std::uint8_t RecogniseSignalKind(TextView line);

// Blocks of codes 1..11 receive network addresses; 12, 16, 17 and 255 never do.
bool BlockTypeGetsAddress(std::uint8_t type);
