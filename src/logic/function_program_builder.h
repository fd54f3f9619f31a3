// The function program builder: builds each function's program by the
// merging rules, checks it exactly against the function texts and, where it
// is wrong or too large to check, builds the plain program instead.
#pragma once

#include "codegen/program_text.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <optional>

enum class ProgramShape {
    merged,              // the merging rules' program, checked right
    plainInsteadOfWrong, // the merged program was wrong or could not be built
    plainUnchecked,      // the functions were too large to check the merged one
};

struct FunctionProgramBuild {
    ProgramText program;
    ProgramShape shape = ProgramShape::merged;
};

// The program of the entry whose text is text. None, after the message
// "Ошибка! Переменная " + name + " не найдена!", when the function or a
// function it names has no entry before the one that names it. Throws
// std::invalid_argument for a breaker-failure definition without its number.
std::optional<FunctionProgramBuild> BuildCheckedFunctionProgram(const Project& project, const Text& text,
                                                                UserDialogs& dialogs);

std::optional<ProgramText> BuildFunctionProgram(const Project& project, const Text& text, UserDialogs& dialogs);

// Rebuilds every entry's program, first to last. At the first entry that
// cannot be built it stops and returns false, leaving that entry and every
// later one with an empty program, so that no program survives from before
// the change (also when the build throws).
bool RebuildFunctionPrograms(Project& project, UserDialogs& dialogs);
