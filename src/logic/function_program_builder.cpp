/*
 * Builds the program of one function and picks which of two programs to keep. It collects the
 * closure of functions the text depends on and always builds the plain program. When the merged
 * program can also be built, it keeps the merged one if it equals the plain one or the checker
 * finds it right. SharedWork holds the parsed entries and the checker: FunctionProgramBuilder
 * keeps one across the builds of a list, while BuildCheckedFunctionProgram makes a fresh one for
 * each call.
 */
#include "logic/function_program_builder.h"

#include "logic/function_closure.h"
#include "logic/function_text.h"
#include "logic/merged_program.h"
#include "logic/plain_program.h"
#include "logic/program_check.h"
#include "program/operand_names.h"

#include <stdexcept>

namespace {

// What the builds of one function list share while its texts stay unchanged.
struct SharedWork {
    // The entries are parsed once, from the list as it is now, so they are only good while the
    // texts stay unchanged.
    explicit SharedWork(const Project& project) : entries(project.functions) {}
    ParsedEntries entries;
    FunctionProgramChecker checker;
};

std::optional<FunctionProgramBuild> BuildChecked(const Project& project, const Text& text, MessageSink& messages,
                                                 SharedWork& shared)
{
    FunctionProgramChecker& checker = shared.checker;
    // Without a closure, lookup.missingName names the first function that could not be found, and
    // the caller gets the message and no program.
    const ClosureLookup lookup = CollectFunctionClosure(shared.entries, project.functions, FunctionNameOf(text));
    if (!lookup.closure) {
        messages.error(OperandNotFoundMessage(lookup.missingName));
        return std::nullopt;
    }
    const FunctionClosure& closure = *lookup.closure;
    // The shape only changes when the merged program is too large to check, so an absent merged
    // program and a wrong one both end as plainInsteadOfWrong.
    ProgramShape shape = ProgramShape::plainInsteadOfWrong;
    ProgramText plain = BuildPlainFunctionProgram(closure);
    if (auto merged = BuildMergedFunctionProgram(project, text)) {
        // A merged program identical to the plain one needs no check, which saves running the
        // checker.
        if (*merged == plain) // right by construction
            return FunctionProgramBuild{std::move(*merged), ProgramShape::merged};
        const ProgramVerdict verdict = checker.check(closure, *merged);
        if (verdict == ProgramVerdict::right)
            return FunctionProgramBuild{std::move(*merged), ProgramShape::merged};
        // A merged program too large to check is dropped, and the plain one is then returned
        // without a check of its own.
        if (verdict == ProgramVerdict::tooLarge)
            shape = ProgramShape::plainUnchecked;
    }
    // The plain program is checked only when the merged one was absent or wrong. A wrong plain
    // program throws rather than returning none, because none is kept for a missing operand.
    if (shape == ProgramShape::plainInsteadOfWrong && checker.check(closure, plain) == ProgramVerdict::wrong)
        throw std::logic_error("plain program of " + ToUtf8(closure.function().name) + " fails its check");
    return FunctionProgramBuild{std::move(plain), shape};
}

} // namespace

std::optional<FunctionProgramBuild> BuildCheckedFunctionProgram(const Project& project, const Text& text,
                                                                MessageSink& messages)
{
    // A fresh SharedWork for each call, so nothing is reused from one call to the next.
    SharedWork shared(project);
    return BuildChecked(project, text, messages, shared);
}

std::optional<ProgramText> BuildFunctionProgram(const Project& project, const Text& text, MessageSink& messages)
{
    // Same as the checked build, minus the shape.
    auto build = BuildCheckedFunctionProgram(project, text, messages);
    if (!build)
        return std::nullopt;
    return std::move(build->program);
}

// A private subclass lets the header declare Shared without exposing SharedWork.
struct FunctionProgramBuilder::Shared : SharedWork {
    using SharedWork::SharedWork;
};

// project_ is a reference, so the project must outlive the builder, and the parsed entries are
// fixed here at construction.
FunctionProgramBuilder::FunctionProgramBuilder(const Project& project)
    : project_(project), shared_(std::make_unique<Shared>(project))
{
}

FunctionProgramBuilder::~FunctionProgramBuilder() = default;

std::optional<FunctionProgramBuild> FunctionProgramBuilder::build(const Text& text, MessageSink& messages)
{
    return BuildChecked(project_, text, messages, *shared_);
}
