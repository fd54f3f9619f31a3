/*
 * Converts between Windows-1251 bytes and UTF-16 texts at one byte per character. Bytes below 0x80
 * are ASCII, 0xC0..0xFF run in order from U+0410, and 0x80..0xBF come from a table that encoding
 * searches. Encoding a whole text stops at the first character that has no byte and throws
 * NotInCodePage, which keeps the text and the character.
 */
#include "text/cp1251.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0xFF. 0x98 has no character in the code
// page; it is carried as U+0098 so that it survives a round trip.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t DecodeByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    // Example: 0xC5 gives 0x0410 + 5 = U+0415.
    if (b >= 0xC0)
        return static_cast<char16_t>(0x0410 + (b - 0xC0));
    return kHighHalf[b - 0x80];
}

// Always four hex digits, high nibble first: 0x0098 gives "U+0098".
std::string HexCode(char16_t c)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        s.push_back(digits[(c >> shift) & 0xF]);
    return s;
}

} // namespace

// The message holds the whole text in UTF-8 and the character as a U+ code.
NotInCodePage::NotInCodePage(const Text& text, char16_t character)
    : std::runtime_error("Текст «" + ToUtf8(text) + "» содержит символ " + HexCode(character) +
                         ", которого нет в кодировке Windows-1251"),
      text_(text),
      character_(character)
{
}

Text DecodeCp1251(std::string_view bytes)
{
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(DecodeByte(static_cast<unsigned char>(b)));
    return out;
}

std::optional<unsigned char> EncodeCp1251Char(char16_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // This is a linear search in which the index found is the byte's offset from 0x80, so U+0098
    // goes back to 0x98.
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string EncodeCp1251(TextView text)
{
    std::string out;
    // Each character becomes exactly one byte, so the text's length is the output's length.
    out.reserve(text.size());
    for (char16_t c : text) {
        const auto b = EncodeCp1251Char(c);
        if (!b)
            throw NotInCodePage(Text(text), c);
        out.push_back(static_cast<char>(*b));
    }
    return out;
}
