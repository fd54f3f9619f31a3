// Russian plural agreement of a count and its noun: «1 байт», «2 байта»,
// «5 байтов», «21 байт», «112 байтов».
#pragma once

#include "text/text.h"

// The noun form for `count`: `one` for 1, 21, 31…, `few` for 2–4, 22–24…,
// `many` for 0, 5–20, 25–30… and every number ending in 11–14.
TextView PluralForm(unsigned long long count, TextView one, TextView few, TextView many);

// «493 байта»: the count in decimal, a blank and the agreeing form of «байт».
Text ByteCount(unsigned long long count);
