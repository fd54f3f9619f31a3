/*
 * Reads operand names by their first letter or fixed spelling. From that it derives function kinds
 * and numbers, constants, register and output cell names, and whether a name is memory or
 * reserved.
 */
#include "program/operand_names.h"

#include "text/decimal_number.h"

std::optional<FunctionKind> FunctionKindOfName(TextView name)
{
    if (name.empty())
        return std::nullopt;
    switch (name[0]) {
    case u'A': return FunctionKind::AND;
    case u'O': return FunctionKind::OR;
    case u'U': return FunctionKind::breakerFailure;
    default: return std::nullopt;
    }
}

char16_t FunctionLetter(FunctionKind kind)
{
    switch (kind) {
    case FunctionKind::AND: return u'A';
    case FunctionKind::OR: return u'O';
    case FunctionKind::breakerFailure: return u'U';
    }
    // Reached only for a value outside the enum's three named ones.
    return u'A';
}

bool NamesFunction(TextView name)
{
    return FunctionKindOfName(name).has_value();
}

std::optional<long> FunctionNumberOf(TextView name)
{
    // Skips the kind letter whatever it is, so the kind is not checked here.
    return name.empty() ? std::nullopt : ParseDecimal(name.substr(1));
}

bool NamesAndOrFunction(TextView name)
{
    const auto kind = FunctionKindOfName(name);
    return kind && *kind != FunctionKind::breakerFailure;
}

bool IsConstantArgument(TextView name)
{
    return name == u"C000" || name == u"C001";
}

bool ConstantValue(TextView name)
{
    return name == u"C001";
}

Text TInputRegister(long number)
{
    return u"TUR" + Decimal(number - 1);
}

Text MInputRegister(long number)
{
    return u"MUR" + Decimal(number - 1);
}

bool IsForbiddingOutput(TextView outputText)
{
    return Contains(outputText, u"Запрет");
}

Text OutputCell(std::size_t output, TextView outputText)
{
    // Output 0 gets suffix "1" and any other index gets "2", so output 1 with a "Запрет" text is
    // stored through "SOT2".
    return Text(IsForbiddingOutput(outputText) ? u"SOT" : u"POP") + (output == 0 ? u"1" : u"2");
}

bool IsMemoryCell(TextView name)
{
    if (NamesAndOrFunction(name))
        return true;
    // Any name with these prefixes counts, numbered or not, just as any "A…" or "O…" name does
    // above.
    if (name.starts_with(u"TUR") || name.starts_with(u"MUR"))
        return true;
    return name == u"POP1" || name == u"POP2" || name == u"SOT1" || name == u"SOT2";
}

Text OperandNotFoundMessage(const Text& name)
{
    return u"Ошибка! Переменная " + name + u" не найдена!";
}

bool IsReservedOperandName(TextView name)
{
    if (name.empty())
        return false;
    switch (name[0]) {
    case u'A':
    case u'O':
    case u'U':
    case u'C':
    case u'T':
    case u'M': return true;
    // Only the first letter is tested for these six, so any name starting with T, M or C is
    // reserved even if it is no register or constant.
    default: return name.starts_with(u"POP") || name.starts_with(u"SOT");
    }
}
