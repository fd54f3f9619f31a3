// Signal names of a Tarvel structure description, whose inputs read
// «ВОД-5.1» and «МТЗ 3 (Ввод 1)».
#pragma once

#include "text/text.h"

// «ВОД_1-5.x» → «ВОД 005»: from "ВОД" up to the first ".", without the first
// "_" and the character after it, without the first "-".
Text TarvelSensorName(TextView inputText);

// «ЗМН 12 (1 с.ш.)» → «ЗМН 012»: the characters from position 5 up to "(".
Text TarvelTripInputName(TextView inputText);
