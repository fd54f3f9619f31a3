/*
 * Tells whether a name is a cell the one-bit machine stores into: a function value, a register or
 * an output.
 */
#include "codegen/one_bit_machine.h"

bool IsMemoryCell(TextView name)
{
    if (name.empty())
        return false;
    if (name[0] == u'A' || name[0] == u'O')
        return true;
    if (name.starts_with(u"TUR") || name.starts_with(u"MUR"))
        return true;
    return name == u"POP1" || name == u"POP2" || name == u"SOT1" || name == u"SOT2";
}
