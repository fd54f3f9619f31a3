// The operations of the page "Логика": show a function's program, delete
// functions, bind and unbind discrete outputs.
#pragma once

#include "logic/function_editor.h"

// The program view of the entry at index: its text, 47 "=", its program, 47 "*".
std::vector<Text> FunctionProgramView(const Project& project, std::size_t index);

// Deletes the selected entries from the last to the first. Refuses, and ends,
// at an entry that a later entry names or an output is bound to. Returns
// true when anything was deleted.
bool DeleteFunctions(Project& project, const std::vector<std::size_t>& selected, MessageSink& messages);

enum class BindOutcome { bound, refusedClearSelections, refusedKeepSelections };

struct BindResult {
    BindOutcome outcome = BindOutcome::refusedClearSelections;
    std::optional<std::size_t> boundRow; // where the bound entry stands in the re-sorted output list
};

// Binds the current output entry to the one selected sensor, discrete input
// or function.
BindResult BindOutput(Project& project, const LogicSelection& selection, MessageSink& messages);

// Unbinds the current output entry. Returns the entry's new position.
std::optional<std::size_t> UnbindOutput(Project& project, std::optional<std::size_t> currentOutput);
