// The function editor's state and its commit: two sorted argument lists, the
// kind selection and the change mode, turned into a new or changed entry of
// the function list.
#pragma once

#include "logic/function_closure.h"
#include "logic/function_rules.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <optional>
#include <vector>

// What the user selected in one list of the main window: the selected entries
// from top to bottom, and the current entry (the one last clicked).
struct ListSelection {
    std::vector<std::size_t> selected;
    std::optional<std::size_t> current;
};

struct LogicSelection {
    ListSelection sensors;
    ListSelection discreteInputs;
    ListSelection functions;
    ListSelection outputs;
};

struct FunctionEditorState {
    std::vector<Text> arguments; // AND/OR arguments, or the Т-вход
    std::vector<Text> mInputs;   // the М-вход of a breaker-failure function
    FunctionKind kind = FunctionKind::AND;
    bool editMode = false;
    std::size_t editedFunctionIndex = 0;
    Text editedFunctionName; // the commit finds the entry again by it
    // The УРОВ number the changed function keeps; 0 when it takes a free one
    // (a new function, or one whose number is out of range or held by an
    // earlier function: then why, to tell the engineer).
    long editedBreakerFailureNumber = 0;
    Text breakerFailureNumberTaken; // «номер УРОВ1 занят функцией U001»
};

// Adds texts to an argument list, which keeps itself in list order; a text
// already present is added again.
void AddArguments(std::vector<Text>& list, const std::vector<Text>& texts);
void RemoveArguments(std::vector<Text>& list, std::vector<std::size_t> indexes);

// The texts "Изменить" takes: the function names of the selected functions,
// then the selected sensors, then the selected discrete inputs.
std::vector<Text> SelectedArgumentTexts(const Project& project, const LogicSelection& selection);

// Empties both lists and leaves the change mode (the kind stays): "Отмена",
// "Выход" and a change committed.
void CloseFunctionEditor(FunctionEditorState& editor);
// Leaves the change mode and keeps the lists: the editor closed by its
// close box, or a project replaced under it.
void LeaveChangeMode(FunctionEditorState& editor);

enum class CommitOutcome { refused, added, replaced };

struct CommitResult {
    CommitOutcome outcome = CommitOutcome::refused;
    bool tookMainSelection = false; // the main window's selections are to be cleared
};

// Validates, names and stores the function (the "OK" of the editor).
CommitResult CommitFunction(Project& project, FunctionEditorState& editor, const LogicSelection& selection,
                            MessageSink& messages);

// Fills the editor from the entry at index and enters the change mode.
// Throws std::invalid_argument for a breaker-failure definition without its number.
void ChangeFunction(const Project& project, FunctionEditorState& editor, std::size_t index);
