/*
 * Accepts one optional sign and then digits only, with no blanks anywhere.
 */
#include "text/decimal_number.h"

std::optional<long> ParseDecimal(TextView text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    // At most ten digits keep the value inside long long until the range check: "-2147483648"
    // passes, "+2147483648" does not.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return static_cast<long>(value);
}
