// The names a program's operands go by, and what each kind stands for: the
// one place that knows that "A…" is an AND function, "TUR0" a register and
// "SOT1" a forbidding output.
#pragma once

#include "text/text.h"

#include <optional>

// The kind of a function is the first letter of its name.
enum class FunctionKind { AND, OR, breakerFailure };

// "A…", "O…", "U…"; none for any other name (a signal, a constant, a cell).
std::optional<FunctionKind> FunctionKindOfName(TextView name);
char16_t FunctionLetter(FunctionKind kind);
bool NamesFunction(TextView name); // "A…", "O…" or "U…"
// A function's number: the characters after its kind letter, as a decimal
// number («O007» gives 7, as does «U007»); none when they are no number.
std::optional<long> FunctionNumberOf(TextView name);
bool NamesAndOrFunction(TextView name); // "A…" or "O…": a result a program stores in its own cell

// "C000" (constant 0) and "C001" (constant 1), the inputs a breaker-failure
// function may take.
bool IsConstantArgument(TextView name);
bool ConstantValue(TextView name); // true for "C001"

// The registers that receive the Т-вход and the М-вход of the breaker-failure
// function numbered `number` (1 to 10): "TUR" / "MUR" + (number − 1).
Text TInputRegister(long number);
Text MInputRegister(long number);

// An output whose text contains "Запрет" forbids; it is stored through
// "SOT1" / "SOT2", any other through "POP1" / "POP2". output: 0 or 1.
bool IsForbiddingOutput(TextView outputText);
Text OutputCell(std::size_t output, TextView outputText);

// Function results, breaker-failure registers and block outputs are memory a
// program stores before it reads; signals, breaker-failure results (device
// registers) and constants are its inputs.
bool IsMemoryCell(TextView name);

// "Ошибка! Переменная " + name + " не найдена!"
Text OperandNotFoundMessage(const Text& name);

// A name that programs and function texts read as something other than a
// signal: a function («A001», «U002»), a constant («C001»), a register
// («TUR0», any name the encoder reads as one: Latin "T" or "M" first) or a
// block output («POP1», «SOT2»). No sensor or input may carry one.
bool IsReservedOperandName(TextView name);
