/*
 * Returns the first control character of the lines, scanning line by line, with its line and its
 * column counted in UTF-16 code units.
 */
#include "text/control_characters.h"

namespace {

bool IsControl(char16_t c)
{
    // A byte 0x98 in a Windows-1251 file decodes to U+0098 and is caught here.
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::optional<ControlCharacter> FindControlCharacter(const Lines& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t k = 0; k < lines[i].size(); ++k)
            if (IsControl(lines[i][k]))
                return ControlCharacter{i + 1, k + 1, lines[i][k]};
    return std::nullopt;
}
