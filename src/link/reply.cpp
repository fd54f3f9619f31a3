#include "link/reply.h"

#include "link/link_messages.h"
#include "program/crc16.h"

#include <array>

bool ReplyChecksumHolds(const std::uint8_t* reply, std::size_t length)
{
    if (length < 2)
        return false;
    // Check-word form: the CRC's high byte, which comes first on the wire, is
    // the low byte of the check word.
    const std::uint16_t checkWord = ComputeCrc16(reply, length - 2);
    return reply[length - 2] == (checkWord & 0xFF) && reply[length - 1] == (checkWord >> 8);
}

bool IsErrorReply(const std::uint8_t* reply, std::size_t length)
{
    return length >= 1 && (reply[0] & 0x80) != 0;
}

Text ErrorCodeText(std::uint8_t code)
{
    static const std::array<Text, 8> texts = {
        u"Ошибка! Блок не найден",      u"Ошибка! Данные не найдены",
        u"Ошибка формата данных!",      u"Ошибка! Ошибка связи!",
        u"Недопустимая операция!",      u"Превышено время ожидания ответа!",
        u"Ошибка конечного протокола!", u"Ошибка!",
    };
    return code < texts.size() ? texts[code] : Text();
}

Text SkipBlockQuestion(std::uint8_t code)
{
    return ErrorCodeText(code) + kSkipBlockQuestion;
}
