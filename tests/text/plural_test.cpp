/*
 * Checks that ByteCount picks the Russian form of "байт" from the count. Counts ending in 11 to 14
 * take "байтов". Otherwise a last digit of 1 takes "байт", 2 to 4 take "байта", and the rest take
 * "байтов".
 */
#include "text/plural.h"

#include <gtest/gtest.h>

namespace {

struct ByteCase {
    unsigned long long count;
    const char16_t* expected;
};

TEST(ByteCount, AgreesWithTheCountInRussian)
{
    // The counts 30719 to 30722 show the rule holds for large numbers: 19 is a teen, 21 ends in 1,
    // and 22 ends in 2.
    const ByteCase cases[] = {
        {0, u"0 байтов"},         {1, u"1 байт"},         {2, u"2 байта"},         {4, u"4 байта"},
        {5, u"5 байтов"},         {11, u"11 байтов"},     {12, u"12 байтов"},      {14, u"14 байтов"},
        {21, u"21 байт"},         {22, u"22 байта"},      {25, u"25 байтов"},      {101, u"101 байт"},
        {111, u"111 байтов"},     {112, u"112 байтов"},   {493, u"493 байта"},     {1000, u"1000 байтов"},
        {30719, u"30719 байтов"}, {30721, u"30721 байт"}, {30722, u"30722 байта"},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(ByteCount(c.count), Text(c.expected)) << c.count;
}

} // namespace
