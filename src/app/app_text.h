// Where the core's UTF-16 texts meet Qt's strings.
#pragma once

#include "text/text.h"

#include <QString>

inline QString Q(const Text& text)
{
    return QString::fromStdU16String(text);
}
inline Text U(const QString& text)
{
    return text.toStdU16String();
}
