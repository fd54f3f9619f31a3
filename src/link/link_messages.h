// Every text the device link shows to the user.
#pragma once

#include "text/text.h"

inline const Text kOpenFailedMessage = u"Ошибка! Не удается открыть USB устройство";
inline const Text kDeviceErrorMessage = u"Ошибка! Ошибка USB устройства";
inline const Text kChecksumErrorMessage = u"Ошибка! Неверная контрольная сумма!";
// After the checksum message when no byte came back at all.
inline const Text kNoReplyMessage = u"КЦУ не ответил за 1 с: проверьте кабель и питание КЦУ";
// After the open message: whatever holds the device now, this write did not touch it.
inline const Text kNothingSentMessage = u"Эта запись ничего не отправила в устройство.";
inline const Text kWriteFinishedMessage = u"Запись завершена!";
inline const Text kSkipBlockQuestion = u" Пропустить блок?";
// The last letter of "устройствa" is the Latin a.
inline const Text kDeviceCountFailedMessage = u"Ошибка! Сбой чтения устройств\u0061 USB!";
inline const Text kNoControlBlockMessage = u"Ошибка! Нет подключеного КЦУ!";
inline const Text kSeveralControlBlocksMessage = u"Ошибка! Подключено более одного КЦУ!";
inline const Text kNotGeneratedMessage = u"Ошибка! Программы не сгенерированны!";
// Followed by the configuration's fingerprint, after a write that every frame of reached the device.
inline const Text kConfigurationWrittenMessage = u"В устройство записана конфигурация ";
