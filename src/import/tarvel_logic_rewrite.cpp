/*
 * Rewrites a Tarvel logic line step by step with 1-based position arithmetic. CharAt turns an
 * out-of-range read into std::out_of_range.
 */
#include "import/tarvel_logic_rewrite.h"

#include <limits>
#include <stdexcept>

namespace {
constexpr long long kToEnd = std::numeric_limits<int>::max();

long long At(TextView part, TextView s)
{
    return static_cast<long long>(Pos(part, s));
}

// The character at 1-based `position`, read with a range test.
char16_t CharAt(const Text& s, long long position)
{
    if (position < 1 || position > static_cast<long long>(s.size()))
        throw std::out_of_range("Range check error");
    return s[static_cast<std::size_t>(position - 1)];
}
} // namespace

Text RenumberAfter(TextView line, TextView word)
{
    Text result;
    Text rest(line);
    // Each match is moved into result before searching on, so the inserted zero is never searched
    // again: «МТЗ 12)» gives the segment «МТЗ 12», which becomes «МТЗ 012».
    while (const long long p = At(word, rest)) {
        Text segment = Copy(rest, 1, p + 5);
        rest = Copy(rest, p + 6, kToEnd);
        Insert(segment, u"0", p + 4);
        result += segment;
    }
    return result + rest;
}

Text RewriteTarvelLogicLine(TextView original)
{
    Text line = RenumberAfter(original, u"МТЗ");
    line = RenumberAfter(line, u"ЗМН");

    if (const long long p = At(u"УРОВ", line); p > 0 && CharAt(line, p + 4) == u'-')
        Delete(line, p + 4, 1);

    // «(X(A001))Задержка-2» has Задержка at 10. Deleting it gives «(X(A001))2» and «УРОВ» goes in.
    // Then X at q-8 becomes T, and «,M(C001)» goes in before the bracket at q-1.
    if (const long long q = At(u"Задержка", line); q > 0) {
        if (CharAt(line, q + 8) == u'-')
            Delete(line, q, 9);
        Insert(line, u"УРОВ", q);
        Delete(line, q - 8, 1);
        Insert(line, u"T", q - 8);
        Insert(line, u",M(C001)", q - 1);
    }
    return line;
}
