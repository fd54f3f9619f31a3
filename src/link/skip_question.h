// The question put to the user after the device refused a frame: the
// described text for the error code, then which image the frame belongs to
// and what "Да" leaves unsent.
#pragma once

#include "text/text.h"

#include <cstddef>
#include <cstdint>

struct RefusedFrame {
    bool structureFile = false;
    // The block: "блок «name» (адрес 005)", or "блок с адресом 005" when its
    // name is not known. Not used for the structure file.
    Text image;
    // Frames of that image after the refused one: what "Да" skips.
    std::size_t framesSkipped = 0;
    // Whether any frame of another image follows them.
    bool framesAfter = false;
};

Text SkipQuestion(std::uint8_t errorCode, const RefusedFrame& frame);
