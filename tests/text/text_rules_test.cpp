/*
 * Pins down the edge cases of the string helpers. Trim strips only codes 0 to 32. Copy, Insert and
 * Delete take 1-based positions and clamp or ignore those out of range, and Pos returns 1-based
 * indexes with 0 for not found. ListTextLess orders case-insensitively with Latin before Cyrillic.
 * The Cp1251 tests check that all 256 bytes round-trip and that an unencodable character raises
 * NotInCodePage, which carries the character, the text and its code point.
 */
#include "text/cp1251.h"
#include "text/text.h"

#include <gtest/gtest.h>

TEST(TextRules, TrimRemovesCodesUpTo32Only)
{
    EXPECT_EQ(Trim(u"\t\r\n ВОД 1 \x01\x1f"), u"ВОД 1");
    EXPECT_EQ(Trim(u"\x21x\x21"), u"\x21x\x21");
    EXPECT_EQ(Trim(u"   "), u"");
}

TEST(TextRules, CopyInsertDeleteOutsideTheText)
{
    EXPECT_EQ(Copy(u"ВОД 7-x", 1, 5), u"ВОД 7");
    EXPECT_EQ(Copy(u"abc", 0, 2), u"ab"); // a start below 1 counts as 1
    EXPECT_EQ(Copy(u"abc", 4, 1), u"");   // past the end
    EXPECT_EQ(Copy(u"abc", 2, 0), u"");
    EXPECT_EQ(Copy(u"abc", 2, -1), u"");
    EXPECT_EQ(Copy(u"abc", 2, 99), u"bc");

    Text s = u"ВОД 7";
    Insert(s, u"00", 5);
    EXPECT_EQ(s, u"ВОД 007");
    Text t = u"ab";
    Insert(t, u"00", 5); // past the end appends
    EXPECT_EQ(t, u"ab00");

    Text d = u"abc";
    // Deleting at 0 or past the end changes nothing, while a count past the end deletes to the
    // end, leaving "a".
    Delete(d, 0, 1);
    Delete(d, 4, 1);
    EXPECT_EQ(d, u"abc");
    Delete(d, 2, 5);
    EXPECT_EQ(d, u"a");
}

TEST(TextRules, PosAndContainsAreCaseSensitiveAndLeftmost)
{
    // Pos counts from 1: the first ВОД starts at character 8, after the six letters of Датчик and
    // a space.
    EXPECT_EQ(Pos(u"ВОД", u"Датчик ВОД 3-ВОД"), 8u);
    EXPECT_EQ(Pos(u"вод", u"ВОД"), 0u);
    EXPECT_TRUE(Contains(u"Запрет АПВ Q1", u"Запрет АПВ"));
    EXPECT_FALSE(Contains(u"запрет АПВ", u"Запрет АПВ"));
}

TEST(TextRules, ZeroPaddedNumbers)
{
    EXPECT_EQ(ZeroPadded(7, 3), u"007");
    EXPECT_EQ(ZeroPadded(221, 3), u"221");
    EXPECT_EQ(ZeroPadded(1234, 3), u"1234");
}

TEST(TextRules, ListOrderIsCaseInsensitiveLatinBeforeCyrillic)
{
    EXPECT_TRUE(ListTextLess(u"abc", u"ABD"));
    EXPECT_TRUE(ListTextLess(u"Zeta", u"Альфа"));
    EXPECT_TRUE(ListTextLess(u"ВОД 002", u"вод 010"));
    EXPECT_TRUE(ListTextLess(u"A000=Откл Q1", u"Откл Q1"));
    EXPECT_FALSE(ListTextLess(u"МТЗ 001", u"МТЗ 001"));
    EXPECT_TRUE(ListTextLess(u"ёлка", u"жук")); // ё folds with Ё, after е
}

TEST(Cp1251, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(EncodeCp1251(DecodeCp1251(all)), all);
    EXPECT_EQ(DecodeCp1251("\xC2\xCE\xC4\xB9\xA8\xB8"), u"ВОД№Ёё");
}

TEST(Cp1251, CharacterOutsideTheCodePageIsAClearError)
{
    try {
        EncodeCp1251(u"Откл Q1 ✓");
        FAIL() << "no error";
    } catch (const NotInCodePage& error) {
        EXPECT_EQ(error.character(), u'✓');
        EXPECT_EQ(error.text(), u"Откл Q1 ✓");
        EXPECT_NE(std::string(error.what()).find("U+2713"), std::string::npos);
    }
}
