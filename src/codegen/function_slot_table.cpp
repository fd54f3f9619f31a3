/*
 * Gives each function name a fixed slot, its position in names_, appending new names until
 * kMaxFunctionSlots is reached.
 */
#include "codegen/function_slot_table.h"

std::optional<std::size_t> FunctionSlotTable::slotOf(const Text& name)
{
    if (const auto found = slots_.find(name); found != slots_.end())
        return found->second;
    // A name already present keeps its slot even when the table is full; only new names are
    // refused.
    if (names_.size() >= kMaxFunctionSlots)
        return std::nullopt;
    slots_.emplace(name, names_.size());
    names_.push_back(name);
    return names_.size() - 1;
}
