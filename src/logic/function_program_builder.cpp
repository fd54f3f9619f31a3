#include "logic/function_program_builder.h"

#include "codegen/operand.h"
#include "logic/function_closure.h"
#include "logic/function_text.h"
#include "logic/merged_program.h"
#include "logic/plain_program.h"
#include "logic/program_check.h"

#include <stdexcept>

std::optional<FunctionProgramBuild> BuildCheckedFunctionProgram(const Project& project, const Text& text,
                                                                UserDialogs& dialogs)
{
    const ClosureLookup lookup = CollectFunctionClosure(project.functions, FunctionNameOf(text));
    if (!lookup.closure) {
        dialogs.message(OperandNotFoundMessage(lookup.missingName));
        return std::nullopt;
    }
    const FunctionClosure& closure = *lookup.closure;
    ProgramShape shape = ProgramShape::plainInsteadOfWrong;
    if (auto merged = BuildMergedFunctionProgram(project, text)) {
        const ProgramVerdict verdict = CheckFunctionProgram(closure, *merged);
        if (verdict == ProgramVerdict::right)
            return FunctionProgramBuild{std::move(*merged), ProgramShape::merged};
        if (verdict == ProgramVerdict::tooLarge)
            shape = ProgramShape::plainUnchecked;
    }
    ProgramText plain = BuildPlainFunctionProgram(closure);
    if (shape == ProgramShape::plainInsteadOfWrong && CheckFunctionProgram(closure, plain) == ProgramVerdict::wrong)
        throw std::logic_error("plain program of " + ToUtf8(closure.function().name) + " fails its check");
    return FunctionProgramBuild{std::move(plain), shape};
}

std::optional<ProgramText> BuildFunctionProgram(const Project& project, const Text& text, UserDialogs& dialogs)
{
    auto build = BuildCheckedFunctionProgram(project, text, dialogs);
    if (!build)
        return std::nullopt;
    return std::move(build->program);
}

namespace {

void ClearProgramsFrom(Project& project, std::size_t first)
{
    for (std::size_t i = first; i < project.functions.size(); ++i)
        project.functions[i].program.clear();
}

} // namespace

bool RebuildFunctionPrograms(Project& project, UserDialogs& dialogs)
{
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        project.functions[i].program.clear();
        std::optional<ProgramText> program;
        try {
            program = BuildFunctionProgram(project, project.functions[i].text, dialogs);
        } catch (...) {
            ClearProgramsFrom(project, i);
            throw;
        }
        if (!program) {
            ClearProgramsFrom(project, i);
            return false;
        }
        project.functions[i].program = std::move(*program);
    }
    return true;
}
