/*
 * Builds one function's program by splicing in the stored programs of the functions it names.
 * Lines with a leading '#' are tentative, and arguments whose value may be wanted again are
 * deferred to the end. The result goes through RemoveSegmentDuplicates and FixStartValues. A
 * missing nested program or a failed duplicate removal yields none.
 */
#include "logic/merged_program.h"

#include "logic/argument_text.h"
#include "logic/function_definition.h"
#include "logic/function_text.h"

namespace {

// Only the first letter is looked at: any argument starting with A or O counts as an AND or OR
// function.
bool NamesAndOrFunction(TextView argument)
{
    return !argument.empty() && (argument[0] == u'A' || argument[0] == u'O');
}

bool AnyLineContains(const ProgramText& program, TextView part)
{
    for (const Text& line : program)
        if (Contains(line, part))
            return true;
    return false;
}

void RemoveLastStartLine(ProgramText& program)
{
    if (!program.empty() && IsStartLine(program.back()))
        program.pop_back();
}

bool MergeFunction(ProgramText& program, const Project& project, const Text& name)
{
    const auto* nested = FindFunctionProgram(project, name);
    if (!nested)
        return false;
    MergeProgram(program, *nested);
    return true;
}

bool BuildAndOr(ProgramText& program, const Project& project, const Text& name, const std::vector<Text>& arguments)
{
    const char16_t letter = name[0];
    // ST1 and ST0 are the neutral starts for AND and OR. A name beginning with another letter gets
    // no start and an empty operator.
    const Text op = letter == u'A' ? u"AND " : letter == u'O' ? u"ORL " : u"";
    if (letter == u'A')
        program.push_back(u"ST1");
    else if (letter == u'O')
        program.push_back(u"ST0");
    std::vector<Text> deferred;
    const std::size_t count = arguments.size();
    const std::vector<ArgumentAtPosition> ordered = ArgumentsInProcessingOrder(arguments);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [argument, nextIsFunction] = ordered[i];
        if (NamesAndOrFunction(argument)) {
            // When MarkSaveUsed reports true, the nested program is not merged again and the
            // argument is only deferred. It goes in twice when no function follows, so it survives
            // the dropping of the last deferred entry.
            if (MarkSaveUsed(program, argument)) {
                deferred.push_back(argument);
                if (!nextIsFunction)
                    deferred.push_back(argument);
            } else {
                RemoveLastStartLine(program);
                if (!MergeFunction(program, project, argument))
                    return false;
                // After a merge, the last line is marked tentative unless a function follows, the
                // line stores into MUR, or it is a start line.
                if (!nextIsFunction && !program.empty() && !Contains(program.back(), u"MUR") &&
                    !IsStartLine(program.back()))
                    program.back().insert(0, u"#");
                deferred.push_back(argument);
            }
        } else if (!argument.empty() && argument[0] == u'U') {
            if (!AnyLineContains(program, argument)) {
                // For the first argument, the start line this builder pushed is the program's only
                // line, so it is erased before the breaker-failure program is merged in. A fresh
                // start line then resumes the AND or OR.
                if (i == 0) {
                    if (!program.empty())
                        program.erase(program.begin());
                } else {
                    RemoveLastStartLine(program);
                }
                if (!MergeFunction(program, project, argument))
                    return false;
                if (op == u"AND ")
                    program.push_back(u"ST1");
                else if (op == u"ORL ")
                    program.push_back(u"ST0");
            }
            deferred.push_back(argument);
            if (!nextIsFunction)
                deferred.push_back(argument);
        } else {
            program.push_back(op + argument);
        }
    }
    // Every deferred argument but the last is combined here. For example, deferred [A1, A1, U002]
    // gives «AND A1» twice and no line for U002.
    for (std::size_t i = 0; i + 1 < deferred.size(); ++i)
        program.push_back(op + deferred[i]);
    program.push_back(u"SAV " + name);
    return true;
}

bool BuildRegisterStore(ProgramText& program, const Project& project, const Text& input, const Text& cell)
{
    if (NamesAndOrFunction(input)) {
        if (!MergeFunction(program, project, input))
            return false;
        if (program.empty())
            return false;
        program.back().insert(0, u"#");
        // The merged program's last line is now «#SAV name», and the name begins at its sixth
        // character. This reads the value back as «#RED name».
        program.push_back(u"#RED " + Copy(program.back(), 6, static_cast<long long>(program.back().size())));
        program.push_back(u"SAV " + cell);
    }
    // C000 loads 0 and any other C argument loads 1. Every other input is read after a tentative
    // ST0.
    if (!input.empty() && input[0] == u'C') {
        program.push_back(input == u"C000" ? u"ST0" : u"ST1");
    } else {
        program.push_back(u"#ST0");
        program.push_back(u"RED " + input);
    }
    program.push_back(u"SAV " + cell);
    return true;
}

bool BuildBreakerFailure(ProgramText& program, const Project& project, const BreakerFailureInputs& inputs)
{
    // Number 2 gives registers TUR1 and MUR1. The М-вход is stored only when the Т-вход store
    // succeeded.
    const Text suffix = Decimal(inputs.number - 1);
    return BuildRegisterStore(program, project, inputs.tInput, u"TUR" + suffix) &&
           BuildRegisterStore(program, project, inputs.mInput, u"MUR" + suffix);
}

} // namespace

std::optional<ProgramText> BuildMergedFunctionProgram(const Project& project, const Text& text)
{
    // The first entry of the name, the way the function list is searched.
    const auto entry = FindFunctionEntry(project.functions, FunctionNameOf(text));
    // A stored entry of that name takes precedence over the given text.
    const FunctionTextReading reading = ReadFunctionText(entry ? TextView(project.functions[*entry].text) : text);
    if (!reading.definition)
        return std::nullopt;
    const FunctionDefinition& definition = *reading.definition;
    ProgramText program;
    const bool built = definition.kind == FunctionKind::breakerFailure
                           ? BuildBreakerFailure(program, project, definition.breakerFailure)
                           : BuildAndOr(program, project, definition.name, definition.arguments);
    if (!built || !RemoveSegmentDuplicates(program))
        return std::nullopt;
    FixStartValues(program);
    return program;
}
