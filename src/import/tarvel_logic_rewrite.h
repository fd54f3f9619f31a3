// The rewrite of a Tarvel logic-file line into this program's function text:
// two-digit МТЗ/ЗМН numbers become three-digit, "УРОВ-1" becomes "УРОВ1",
// and a delay "(X(A001))Задержка-2" becomes "(T(A001),M(C001))УРОВ2".
#pragma once

#include "text/text.h"

// Inserts "0" in front of the second character after every occurrence of
// `word` (a three-letter word).
Text RenumberAfter(TextView line, TextView word);

// The four steps in order. Throws "Range check error" for a line that ends
// right after its first "УРОВ" or its first "Задержка".
Text RewriteTarvelLogicLine(TextView line);
