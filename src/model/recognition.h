// Block types and signal kinds, recognised from description lines by
// case-sensitive containment, first match in table order. Both are stored
// and saved as their codes; a file may hold any code, so neither enum is
// limited to its named values.
#pragma once

#include "text/text.h"

#include <cstdint>

enum class BlockType : std::uint8_t {
    start = 0,        // every record of the start project, before any reset
    sensorBlock1 = 1, // КСД-1 … КСД-4: 1..4
    sensorBlock4 = 4,
    outputBlock1 = 5, // КРЛ-1 … КРЛ-5: 5..9
    outputBlock5 = 9,
    inputBlock1 = 10, // КВД-1, КВД-2: 10, 11
    inputBlock2 = 11,
    controlBlock = 12, // КЦУ, the block the device link talks to
    auxiliaryKnp = 16,
    auxiliaryKpi = 17,
    unrecognised = 255, // and every free record after a reset
};

enum class SignalKind : std::uint8_t {
    none = 0,          // nothing at this place
    sensor = 1,        // ВОД
    tripInput = 2,     // МТЗ, ЗМН
    trip = 3,          // Откл
    transferBlock = 4, // Запрет АВР
    recloseBlock = 5,  // Запрет АПВ
};

BlockType RecogniseBlockType(TextView line);
SignalKind RecogniseSignalKind(TextView line);

// Blocks of codes 1..11 receive network addresses; 12, 16, 17 and 255 never do.
bool BlockTypeGetsAddress(BlockType type);

// An output (or input) counts as present when its kind is not none.
constexpr bool IsPresent(SignalKind kind)
{
    return kind != SignalKind::none;
}

constexpr int CodeOf(BlockType type)
{
    return static_cast<int>(type);
}
constexpr int CodeOf(SignalKind kind)
{
    return static_cast<int>(kind);
}
