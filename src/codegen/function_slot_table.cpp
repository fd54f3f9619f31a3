#include "codegen/function_slot_table.h"

#include <algorithm>

std::optional<std::size_t> FunctionSlotTable::slotOf(const Text& name)
{
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end())
        return static_cast<std::size_t>(found - names_.begin());
    if (names_.size() >= kMaxFunctionSlots)
        return std::nullopt;
    names_.push_back(name);
    return names_.size() - 1;
}
