/*
 * Derives sensor and trip-input signal names from the input lines of a diagram export. Each is cut
 * down to a prefix and a number, then padded to three digits.
 */
#include "import/signal_names.h"

#include <limits>

namespace {
constexpr long long kToEnd = std::numeric_limits<int>::max();
}

Text NormaliseSignalWidth(Text name)
{
    if (name.size() <= 5)
        Insert(name, u"00", 5);
    else if (name.size() == 6)
        Insert(name, u"0", 5);
    return name;
}

Text SensorName(TextView inputText)
{
    Text s = Trim(inputText);
    if (const auto at = Pos(u"ВОД", s); at > 0)
        s = Copy(s, static_cast<long long>(at), kToEnd);
    s = Copy(s, 1, static_cast<long long>(Pos(u"-", s)) - 1);
    return NormaliseSignalWidth(s);
}

Text TripInputName(TextView inputText)
{
    Text s = Trim(inputText);
    s = Trim(Copy(s, 1, static_cast<long long>(Pos(u"(", s)) - 1));
    if (const auto dash = Pos(u"-", s); dash > 0)
        s = Trim(Copy(s, static_cast<long long>(dash) + 1, kToEnd));
    // Any line without "МТЗ" is named as ЗМН.
    const Text prefix = Contains(inputText, u"МТЗ") ? u"МТЗ " : u"ЗМН ";
    return NormaliseSignalWidth(prefix + s);
}
