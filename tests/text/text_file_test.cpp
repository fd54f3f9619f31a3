/*
 * Tests the text file layer. DecodeLines splits bytes at CR LF, at a lone CR or at a lone LF, and
 * decodes them by byte-order mark or else as Windows-1251. The writers end every line with CR LF.
 * Round trips go through WriteFileBytes and ReadTextLines in the gtest temporary folder. Other
 * tests check the size limit, finding the encoding from the bytes themselves, and that pipes,
 * folders and devices are refused with a message naming their kind.
 */
#include "text/cp1251.h"
#include "text/regular_file.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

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

// The lambda turns each case's name into the test's suffix. The UTF-16 byte strings are given
// explicit lengths because they contain zero bytes that would end a C string early. In
// Utf16LeMark, FF FE is the mark, 12 04 is В, and CR and LF take two bytes each. EmptyLinesKept
// shows a final CR LF adds no empty last line.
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
    // The flag decides whether the FF FE mark is written first. Without it the output starts at
    // the tab, and each UTF-16 unit goes low byte first.
    EXPECT_EQ(EncodeUtf16LeLines({u"\tВ"}, false), std::string("\t\0\x12\x04\r\0\n\0", 8));
    EXPECT_EQ(EncodeUtf16LeLines({u"a"}, true), std::string("\xFF\xFE"
                                                            "a\0\r\0\n\0",
                                                            8));
}

TEST(TextFile, WriteThenReadRoundTrips)
{
    const Path path = testing::TempDir() + "round_trip.txt";
    // The empty last line is written as a final extra CR LF and must read back as an empty element
    // in both encodings.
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
    // The second argument is a byte limit. A 100-byte file exceeds a limit of 99 but is read under
    // a limit of 100, so a file exactly at the limit passes.
    EXPECT_THROW(ReadTextLines(path, 99), std::runtime_error);
    EXPECT_NO_THROW(ReadTextLines(path, 100));
}

// Without a mark, bytes that are valid UTF-8 beyond ASCII are UTF-8;
// Windows-1251 Cyrillic is not valid UTF-8 and reads as before.
TEST(TextFile, EncodingIsTakenFromTheMarkOrFromWhatTheBytesAre)
{
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Lines lines = {u"КСД-1 Ячейка 1", u"ВОД 1-x"};
    const std::string utf8 = ToUtf8(lines[0]) + "\r\n" + ToUtf8(lines[1]) + "\r\n";
    // Each case holds the same two lines in a different encoding, so the decoded lines always
    // match and only the reported encoding differs.
    for (const Case& c : {Case{"utf8 with mark", "\xEF\xBB\xBF" + utf8, TextEncoding::utf8Mark},
                          Case{"utf8 without mark", utf8, TextEncoding::utf8WithoutMark},
                          Case{"windows-1251", EncodeCp1251Lines(lines), TextEncoding::windows1251},
                          Case{"utf16le with mark", EncodeUtf16LeLines(lines, true), TextEncoding::utf16LeMark}}) {
        const DecodedLines decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.lines, lines) << c.name;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
    }
    // ASCII alone, or bytes that are no UTF-8 (a lone lead byte, an overlong
    // form, a surrogate), are Windows-1251.
    for (const std::string& bytes : {std::string("abc"), std::string("\xD0"), std::string("\xC0\xAF"),
                                     std::string("\xED\xA0\x80"), std::string("\xD0\x92\xC2")})
        EXPECT_EQ(DecodeText(bytes).encoding, TextEncoding::windows1251) << bytes;
    EXPECT_EQ(DecodeText("\xCA\xD1\xC4").lines, Lines{u"КСД"});
}

TEST(TextFile, OnlyRegularFilesAreReadAndNoneIsWaitedOn)
{
    const Path pipe = testing::TempDir() + "pipe.txt";
    // mkfifo fails if the path already exists, so a pipe left by an earlier run is removed first.
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    const Path folder = testing::TempDir() + "folder.txt";
    std::filesystem::create_directories(folder);
    for (const auto& [path, kind] : {std::pair{pipe, "это именованный канал (FIFO)"}, std::pair{folder, "это папка"},
                                     std::pair{Path("/dev/null"), "это символьное устройство"}}) {
        try {
            // Each kind of path must throw. ADD_FAILURE is reached only if the read returns.
            ReadFileBytes(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Файл «" + path.string() + "» не прочитан: " + kind + ", а не обычный файл");
        }
    }
    // Written over, a pipe without a reader is refused, not waited on.
    EXPECT_THROW(WriteFileBytes(pipe, "x"), std::runtime_error);
    EXPECT_THROW(ReplaceFileBytes(pipe, "x"), std::runtime_error);
    std::filesystem::remove(pipe);
}
