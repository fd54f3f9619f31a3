/*
 * Rebuilds every program in one pass and reports the functions that could not be used. Each entry
 * first goes through FunctionProblem, with the verdicts of the entries before it. A usable entry
 * is then built by one shared FunctionProgramBuilder. A build that gives no program or throws
 * makes the entry unusable just like a rule it broke, with the builder's messages or the exception
 * text as the reason.
 */
#include "logic/function_program_rebuild.h"

#include "logic/function_program_builder.h"

std::vector<UnusableFunction> RebuildFunctionPrograms(Project& project)
{
    // Every program is emptied first, so an unusable entry ends with no program and no program
    // left from an earlier rebuild survives.
    for (FunctionEntry& entry : project.functions)
        entry.program.clear();
    std::vector<UnusableFunction> unusable;
    std::vector<bool> usable;
    FunctionProgramBuilder builder(project);
    // Built once: the loop only fills in programs and never changes a text, so the index stays
    // valid throughout.
    const FunctionListIndex list(project);
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        std::optional<Text> problem = FunctionProblem(project, list, usable, i);
        if (!problem) {
            // The rules admit only what the builder can build; should it
            // still fail, the function is as unusable as a refused one.
            MessageLog messages;
            try {
                if (auto build = builder.build(project.functions[i].text, messages))
                    project.functions[i].program = std::move(build->program);
                else
                    problem = u"программа не построена: " + messages.joined();
            } catch (const std::exception& error) {
                problem = u"программа не построена: " + FromUtf8(error.what());
            }
        }
        // Exactly one verdict per entry, in order, so at index i the vector holds the i verdicts
        // FunctionProblem needs.
        usable.push_back(!problem);
        if (problem)
            unusable.push_back({i, ReportedFunctionName(project.functions[i].text), std::move(*problem)});
    }
    return unusable;
}

Text UnusableFunctionLine(const UnusableFunction& function)
{
    return function.name + u": " + function.reason;
}

void ReportUnusableFunctions(const std::vector<UnusableFunction>& unusable, MessageSink& messages)
{
    if (unusable.empty())
        return;
    // A single error message that lists one line per unusable function, under one heading and
    // above one closing instruction.
    Text text = u"Ошибка! Для функций ниже программы не построены:";
    for (const UnusableFunction& function : unusable)
        text += u"\n" + UnusableFunctionLine(function);
    text += u"\nИсправьте или удалите эти функции: пока они есть, генерация сообщает об ошибке и запись в устройство "
            u"невозможна.";
    messages.error(text);
}
