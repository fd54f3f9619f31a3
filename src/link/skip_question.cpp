/*
 * Builds the skip question from the error text, the refused image and what "Да" would leave
 * unsent.
 */
#include "link/skip_question.h"

#include "link/reply.h"

Text SkipQuestion(std::uint8_t errorCode, const RefusedFrame& frame)
{
    const Text image = frame.structureFile ? Text(u"файл структуры") : frame.image;
    Text yes;
    // With framesSkipped 3 for a block that has frames after it, this gives "не отправлять
    // остальные кадры этого блока (3) и продолжить запись со следующего блока". With 0, the first
    // clause is left out.
    if (frame.framesSkipped > 0)
        yes = u"не отправлять остальные кадры " + Text(frame.structureFile ? u"файла структуры" : u"этого блока") +
              u" (" + Decimal(static_cast<long long>(frame.framesSkipped)) + u") и ";
    if (!frame.framesAfter)
        yes += u"закончить запись: других кадров нет";
    else
        yes += frame.structureFile ? u"перейти к программам блоков" : u"продолжить запись со следующего блока";
    return SkipBlockQuestion(errorCode) + u"\nКЦУ не принял кадр: " + image + u".\n«Да» — " + yes +
           u"; «Нет» — остановить запись.";
}
