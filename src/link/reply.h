// The control block's answer to one frame: a status byte (bit 7 set: the
// request failed), an error code, anything, and a CRC field over the bytes
// before it.
#pragma once

#include "text/text.h"

#include <cstddef>
#include <cstdint>

// True when the reply has at least its CRC field and the CRC of the bytes
// before that field matches it. Two bytes FF FF hold: the CRC of nothing is
// 0xFFFF.
bool ReplyChecksumHolds(const std::uint8_t* reply, std::size_t length);

bool IsErrorReply(const std::uint8_t* reply, std::size_t length);

// The text for a reply's error code; empty for codes without one.
Text ErrorCodeText(std::uint8_t code);

// The text for the error code followed by " Пропустить блок?".
Text SkipBlockQuestion(std::uint8_t code);
