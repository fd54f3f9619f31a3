// Control characters in text read from outside: a file that holds them (a
// NUL byte, a UTF-16 file without its mark, a binary file picked by mistake)
// is not a text file, whatever its lines seem to say.
#pragma once

#include "text/text_file.h"

#include <optional>

struct ControlCharacter {
    std::size_t line;   // from 1
    std::size_t column; // from 1
    char16_t code;
};

// The first character of the C0 and C1 control ranges or DEL, other than the
// tab, in the lines (line ends are not part of them).
std::optional<ControlCharacter> FindControlCharacter(const Lines& lines);
