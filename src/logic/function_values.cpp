/*
 * Builds a register name: the prefix followed by number minus one.
 */
#include "logic/function_values.h"

Text BreakerFailureRegister(const char16_t* prefix, long number)
{
    return prefix + Decimal(number - 1);
}
