// The function slot table of one generation run: function names in the
// order of their first use as operands, at most 100. A function's slot is its
// position, so it has one operand code in every block program of the run.
#pragma once

#include "text/text.h"

#include <optional>
#include <unordered_map>
#include <vector>

constexpr std::size_t kMaxFunctionSlots = 100;

class FunctionSlotTable {
public:
    // The slot of name, appended on first use; none when the table is full.
    std::optional<std::size_t> slotOf(const Text& name);

    const std::vector<Text>& names() const { return names_; }

private:
    std::vector<Text> names_;
    std::unordered_map<Text, std::size_t> slots_; // names_ by name
};
