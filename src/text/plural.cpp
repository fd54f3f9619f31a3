/*
 * Picks the Russian noun form from the last one or two digits, testing the 11–14 endings first.
 */
#include "text/plural.h"

TextView PluralForm(unsigned long long count, TextView one, TextView few, TextView many)
{
    const unsigned long long lastTwo = count % 100;
    const unsigned long long last = count % 10;
    // Example: 112 has 12 as its last two digits, so it gets «байтов» although it ends in 2.
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

Text ByteCount(unsigned long long count)
{
    return Decimal(static_cast<long long>(count)) + u" " + Text(PluralForm(count, u"байт", u"байта", u"байтов"));
}
