// Failures that end a command and reach the general error report.
#pragma once

#include "text/text.h"

#include <stdexcept>

// The list component's error for an index past the end.
class ListIndexError : public std::runtime_error {
public:
    explicit ListIndexError(long long index);
    // The same text, followed by a line that says where (which file and line).
    ListIndexError(long long index, const Text& where);
};

// The text of the general error report: a full stop is appended when the
// code of the text's last character is greater than that of ".".
Text ErrorReportText(const Text& errorText);
