// Windows-1251, the code page of the project files, the structure
// descriptions and the texts inside the structure file.
#pragma once

#include "text/text.h"

#include <optional>
#include <stdexcept>
#include <string>

// Thrown when a text holds a character that Windows-1251 cannot hold.
class NotInCodePage : public std::runtime_error {
public:
    NotInCodePage(const Text& text, char16_t character);
    const Text& text() const { return text_; }
    char16_t character() const { return character_; }

private:
    Text text_;
    char16_t character_;
};

Text DecodeCp1251(std::string_view bytes);
std::optional<unsigned char> EncodeCp1251Char(char16_t c);
// Throws NotInCodePage, never writes a '?' in place of a character.
std::string EncodeCp1251(TextView text);
