#include "text/cp1251.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

struct DecodeCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class DecodeLinesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLinesTest, SplitsAndDecodes)
{
    EXPECT_EQ(DecodeLines(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeLinesTest,
    testing::Values(DecodeCase{"Cp1251CrLf", "\xCA\xD1\xC4-1\r\n\xC2\xCE\xC4 1\r\n", {u"КСД-1", u"ВОД 1"}},
                    DecodeCase{"LoneCrAndLf", "a\rb\nc", {u"a", u"b", u"c"}},
                    DecodeCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {u"a", u"", u"b"}}, DecodeCase{"EmptyFile", "", {}},
                    DecodeCase{"Utf8Mark", "\xEF\xBB\xBF\xD0\x92\xD0\x9E\xD0\x94\n", {u"ВОД"}},
                    DecodeCase{"Utf16LeMark", std::string("\xFF\xFE\x12\x04\r\0\n\0x\0", 10), {u"В", u"x"}},
                    DecodeCase{"Utf16BeMark", std::string("\xFE\xFF\x04\x12\0\n", 6), {u"В"}}),
    [](const testing::TestParamInfo<DecodeCase>& c) { return std::string(c.param.name); });

TEST(TextFile, WritersEndEveryLineWithCrLf)
{
    EXPECT_EQ(EncodeCp1251Lines({u"ВОД 001", u""}), "\xC2\xCE\xC4 001\r\n\r\n");
    EXPECT_EQ(EncodeCp1251Lines({}), "");
    EXPECT_EQ(EncodeUtf16LeLines({u"\tВ"}, false), std::string("\t\0\x12\x04\r\0\n\0", 8));
    EXPECT_EQ(EncodeUtf16LeLines({u"a"}, true), std::string("\xFF\xFE"
                                                            "a\0\r\0\n\0",
                                                            8));
}

TEST(TextFile, WriteThenReadRoundTrips)
{
    const Path path = testing::TempDir() + "round_trip.txt";
    const Lines lines = {u"КРЛ-1 Ввод 1", u"Запрет АВР Q2", u""};
    WriteFileBytes(path, EncodeCp1251Lines(lines));
    EXPECT_EQ(ReadTextLines(path), lines);
    WriteFileBytes(path, EncodeUtf16LeLines(lines, true));
    EXPECT_EQ(ReadTextLines(path), lines);
}

TEST(TextFile, MissingOrOversizedFileThrows)
{
    EXPECT_THROW(ReadTextLines(testing::TempDir() + "no/such/file.txt"), std::runtime_error);
    const Path path = testing::TempDir() + "big.txt";
    WriteFileBytes(path, std::string(100, 'x'));
    EXPECT_THROW(ReadTextLines(path, 99), std::runtime_error);
    EXPECT_NO_THROW(ReadTextLines(path, 100));
}
