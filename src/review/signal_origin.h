// Where a signal comes from: the block, its network address and the input or
// output description line that a sensor, a discrete input or a discrete
// output stands for, as the structure description gave it.
#pragma once

#include "model/project.h"

#include <cstdint>
#include <optional>

struct SignalOrigin {
    std::size_t blockIndex = 0;
    Text blockName;
    std::uint8_t address = 0;
    bool isOutput = false;
    std::size_t side = 0; // 0: input or output 1; 1: input or output 2
    Text text;            // the description line
};

// The first block record whose input carries the signal name (trimmed, as
// the operand codes resolve it); none for any other name.
std::optional<SignalOrigin> InputOrigin(const Project& project, TextView signalName);

// The output of an output list entry («A000=Откл Q1» or «Откл Q1»): the
// first block record with a present output of that text (trimmed).
std::optional<SignalOrigin> OutputOrigin(const Project& project, TextView outputEntry);

// «блок «КРЛ-1 Ввод 1 Q1», адрес 004, вход 1: «ВОД 1-отсек»»
Text OriginText(const SignalOrigin& origin);

// What a name of the check or logic page stands for: a signal's origin, a
// breaker-failure register's function text, or "" when it is neither.
Text NameOriginText(const Project& project, TextView name);
