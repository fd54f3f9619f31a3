// UTF-16 texts and the text rules every part of the program shares:
// positions count from 1, trim removes codes up to 32, "contains" is a
// case-sensitive substring test, and out-of-range edits are harmless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using Text = std::u16string;
using TextView = std::u16string_view;

// Leading and trailing characters with codes up to 32 removed.
Text Trim(TextView s);

bool Contains(TextView s, TextView part);

// 1-based position of the first occurrence of part in s, 0 when absent.
std::size_t Pos(TextView part, TextView s);

// The part of s from 1-based start, count characters long. A start below 1
// counts as 1; a start past the end or a count of 0 or less gives "".
Text Copy(TextView s, long long start, long long count);

// Inserts part at 1-based position; past the end appends, below 1 prepends.
void Insert(Text& s, TextView part, long long position);

// Deletes count characters at 1-based position; nothing when the position is
// below 1 or past the end.
void Delete(Text& s, long long position, long long count);

// Decimal with at least `width` digits and leading zeros ("%0.3d").
Text ZeroPadded(long long value, int width);
Text Decimal(long long value);

// Conversions for messages, tests and the places where UTF-8 is the format.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);

// Case-insensitive for Latin and Cyrillic letters, Latin before Cyrillic;
// texts equal but for case are ordered by their code units. The order of
// every sorted list of the program.
int CompareListTexts(TextView a, TextView b);
bool ListTextLess(TextView a, TextView b);

// u"" literals for the few places that need them from plain ASCII.
inline Text T(const char* ascii)
{
    return FromUtf8(ascii);
}
