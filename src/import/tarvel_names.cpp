/*
 * Derives signal names from Tarvel input lines by 1-based position arithmetic, then pads the
 * number to three digits.
 */
#include "import/tarvel_names.h"

#include "import/signal_names.h"

#include <limits>

namespace {
constexpr long long kToEnd = std::numeric_limits<int>::max();

long long At(TextView part, TextView s)
{
    return static_cast<long long>(Pos(part, s));
}
} // namespace

// «ВОД_1-5.x» is cut at "." to «ВОД_1-5». Dropping «_1» and "-" leaves «ВОД5», a space at 4 gives
// «ВОД 5», and padding gives «ВОД 005».
Text TarvelSensorName(TextView inputText)
{
    Text s(inputText);
    if (const long long vod = At(u"ВОД", s); vod > 0)
        s = Copy(s, vod, kToEnd);
    s = Copy(s, 1, At(u".", s) - 1);
    if (const long long underscore = At(u"_", s); underscore > 0)
        Delete(s, underscore, 2);
    if (const long long dash = At(u"-", s); dash > 0)
        Delete(s, dash, 1);
    Insert(s, u" ", 4);
    return NormaliseSignalWidth(s);
}

Text TarvelTripInputName(TextView inputText)
{
    const Text trimmed = Trim(inputText);
    // The number starts at position 5, after the word and a space. In «ЗМН 12 (1 с.ш.)» the "(" is
    // at 8, so the three characters «12 » are taken and trimmed.
    const Text number = Trim(Copy(trimmed, 5, At(u"(", trimmed) - 5));
    const Text prefix = Contains(inputText, u"МТЗ") ? u"МТЗ " : u"ЗМН ";
    return NormaliseSignalWidth(prefix + number);
}
