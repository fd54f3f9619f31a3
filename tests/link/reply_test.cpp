/*
 * Checks the reply checksum rules and the text of the question asked after an error reply. The
 * checksum test and IsErrorReply are applied to short hand-made replies, including the two-byte FF
 * FF case. SkipBlockQuestion is run over error codes 0 to 8 and 0xFF: each known code's text is
 * followed by the same question. One further check covers a device-count message whose spelling
 * must stay as it is.
 */
#include "link/reply.h"

#include "link/link_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Reply, TwoBytesFFFFHoldTheChecksumOfNothing)
{
    const std::uint8_t reply[] = {0xFF, 0xFF};
    // CRC-16/MODBUS starts from 0xFFFF, so over zero bytes its value is FFFF and the checksum
    // holds. The reply still counts as an error reply.
    EXPECT_TRUE(ReplyChecksumHolds(reply, 2));
    EXPECT_TRUE(IsErrorReply(reply, 2));
}

TEST(Reply, ChecksumHighByteComesFirst)
{
    // CRC-16/MODBUS of 00 00 is 0xB001: 0xB0 is sent first.
    const std::uint8_t good[] = {0x00, 0x00, 0xB0, 0x01};
    // The same bytes with the checksum halves swapped must fail, which pins the byte order.
    const std::uint8_t swapped[] = {0x00, 0x00, 0x01, 0xB0};
    EXPECT_TRUE(ReplyChecksumHolds(good, 4));
    EXPECT_FALSE(ReplyChecksumHolds(swapped, 4));
    // Status 00 with a valid checksum is an acknowledgement, not an error.
    EXPECT_FALSE(IsErrorReply(good, 4));
}

TEST(Reply, FewerThanTwoBytesNeverHold)
{
    const std::uint8_t reply[] = {0xFF};
    // With fewer than two bytes there is no room for a checksum, so even a zero length returns
    // false rather than reading past the buffer.
    EXPECT_FALSE(ReplyChecksumHolds(reply, 1));
    EXPECT_FALSE(ReplyChecksumHolds(reply, 0));
}

struct CodeText {
    int code;
    const char16_t* question;
};

class SkipQuestion : public testing::TestWithParam<CodeText> {};

TEST_P(SkipQuestion, TextOfTheCodeThenTheQuestion)
{
    // The code is cast to a byte, so 0xFF is passed as the largest value a reply can carry.
    EXPECT_EQ(SkipBlockQuestion(static_cast<std::uint8_t>(GetParam().code)), Text(GetParam().question));
}

// Codes 8 and 0xFF have no text of their own, so the question begins with the space that follows
// the text.
INSTANTIATE_TEST_SUITE_P(ErrorCodes, SkipQuestion,
                         testing::Values(CodeText{0, u"Ошибка! Блок не найден Пропустить блок?"},
                                         CodeText{1, u"Ошибка! Данные не найдены Пропустить блок?"},
                                         CodeText{2, u"Ошибка формата данных! Пропустить блок?"},
                                         CodeText{3, u"Ошибка! Ошибка связи! Пропустить блок?"},
                                         CodeText{4, u"Недопустимая операция! Пропустить блок?"},
                                         CodeText{5, u"Превышено время ожидания ответа! Пропустить блок?"},
                                         CodeText{6, u"Ошибка конечного протокола! Пропустить блок?"},
                                         CodeText{7, u"Ошибка! Пропустить блок?"}, CodeText{8, u" Пропустить блок?"},
                                         CodeText{0xFF, u" Пропустить блок?"}));

TEST(LinkMessages, DeviceCountMessageEndsItsWordInALatinA)
{
    const Text& message = kDeviceCountFailedMessage;
    // "устройств" is nine characters long, so at + 9 is the letter right after it.
    const std::size_t at = message.find(u"устройств");
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(message[at + 9], u'a'); // U+0061, not the Cyrillic U+0430
    // The UTF-8 form must match too, so a conversion that quietly turned the Latin letter into a
    // Cyrillic one would be caught here.
    EXPECT_EQ(ToUtf8(message), "Ошибка! Сбой чтения устройствa USB!");
}

} // namespace
