// The function program builder: builds each function's program by the
// merging rules, checks it exactly against the function texts and, where it
// is wrong or too large to check, builds the plain program instead.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "program/program_text.h"

#include <memory>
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
                                                                MessageSink& messages);

std::optional<ProgramText> BuildFunctionProgram(const Project& project, const Text& text, MessageSink& messages);

// Builds the programs of one function list, one after another, sharing the
// parsed texts and the diagrams of the functions checked so far. The list's
// texts must stay as they are while it is in use; programs may be filled in.
class FunctionProgramBuilder {
public:
    explicit FunctionProgramBuilder(const Project& project);
    ~FunctionProgramBuilder();
    FunctionProgramBuilder(const FunctionProgramBuilder&) = delete;
    FunctionProgramBuilder& operator=(const FunctionProgramBuilder&) = delete;

    // As BuildCheckedFunctionProgram.
    std::optional<FunctionProgramBuild> build(const Text& text, MessageSink& messages);

private:
    struct Shared;
    const Project& project_;
    std::unique_ptr<Shared> shared_;
};
