// Signal names of sensors and trip inputs, derived from their input lines.
#pragma once

#include "text/text.h"

// Pads the number of a signal name to three digits: a name of 5 characters
// or fewer gets "00" at position 5, one of exactly 6 gets "0".
Text NormaliseSignalWidth(Text name);

// «ВОД 7-Ячейка 5» → «ВОД 007»: from the first "ВОД" up to the first "-".
Text SensorName(TextView inputText);

// «Пуск ЗМН-12 (1 с.ш.)» → «ЗМН 012»: the number between "-" and "(".
Text TripInputName(TextView inputText);
