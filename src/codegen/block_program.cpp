/*
 * Builds the described program of a two-output block from its output sources. A source naming a
 * function brings that function's program, and any other non-empty source brings a "RED" load;
 * each is followed by its output's "SAV" store. When both sources name functions, the one with the
 * higher function number goes first and the other is merged after it. FinishBlockProgram runs the
 * finishing passes and ends the program with "END". CollectBlockFunctions separately gathers the
 * function closures and output cells both sources need.
 */
#include "codegen/block_program.h"

#include "logic/function_text.h"
#include "text/decimal_number.h"

#include <set>

namespace {

const Text kEnd = u"END";

void AppendAll(ProgramText& program, const ProgramText& lines)
{
    program.insert(program.end(), lines.begin(), lines.end());
}

// Drops a function program's last line so the block's own stores take its place; an empty program
// is left as it is.
void DeleteLastLine(ProgramText& program)
{
    if (!program.empty())
        program.pop_back();
}

// The mark is a "#" prefix on the last line; nothing happens on an empty program.
void MarkLastLineTentative(ProgramText& program)
{
    if (!program.empty())
        program.back() = u"#" + program.back();
}

// The first two cases: the program of the function with the higher number
// first, its store kept only if needed, then the other function reloaded
// or merged in.
void BuildHigherFirst(ProgramText& program, const ProgramText& higher, const Text& lowerName, const ProgramText& lower,
                      const Text& higherStore, const Text& lowerStore)
{
    AppendAll(program, higher);
    MarkLastLineTentative(program);
    program.push_back(higherStore);
    // Otherwise the lower function's program is merged after the higher one's store, and its last
    // line is dropped before the lower store.
    if (MarkSaveUsed(program, lowerName)) {
        program.push_back(u"RED " + lowerName);
    } else {
        MergeProgram(program, lower);
        DeleteLastLine(program);
    }
    program.push_back(lowerStore);
}

} // namespace

Text OutputStore(const BlockRecord& block, std::size_t output)
{
    return u"SAV " + OutputCell(output, block.outputs[output].text);
}

ProgramText BuildDescribedBlockProgram(const Project& project, const BlockRecord& block)
{
    const Text& e = block.outputSources[0];
    const Text& g = block.outputSources[1];
    const ProgramText* pe = NamesFunction(e) ? FindFunctionProgram(project, e) : nullptr;
    const ProgramText* pg = NamesFunction(g) ? FindFunctionProgram(project, g) : nullptr;
    ProgramText program;
    if (pe && pg) {
        const auto numberE = FunctionNumberOf(e);
        const auto numberG = FunctionNumberOf(g);
        // Example: e names function 5 and g function 3, so 3 < 5 and e's program goes first with
        // store 0, then g follows with store 1.
        if (numberE && numberG && *numberG < *numberE) {
            BuildHigherFirst(program, *pe, g, *pg, OutputStore(block, 0), OutputStore(block, 1));
        } else if (numberE && numberG && *numberE < *numberG) {
            BuildHigherFirst(program, *pg, e, *pe, OutputStore(block, 1), OutputStore(block, 0));
        } else {
            AppendAll(program, *pe);
            DeleteLastLine(program);
            program.push_back(OutputStore(block, 0));
            program.push_back(OutputStore(block, 1));
        }
    } else if (pg) {
        // An empty source gets neither load nor store.
        if (!e.empty()) {
            program.push_back(u"RED " + e);
            program.push_back(OutputStore(block, 0));
        }
        AppendAll(program, *pg);
        DeleteLastLine(program);
        program.push_back(OutputStore(block, 1));
    } else if (pe) {
        if (!g.empty()) {
            program.push_back(u"RED " + g);
            program.push_back(OutputStore(block, 1));
        }
        AppendAll(program, *pe);
        DeleteLastLine(program);
        program.push_back(OutputStore(block, 0));
    } else {
        if (!e.empty()) {
            program.push_back(u"RED " + e);
            program.push_back(OutputStore(block, 0));
        }
        if (!g.empty()) {
            program.push_back(u"RED " + g);
            program.push_back(OutputStore(block, 1));
        }
    }
    return program;
}

// "END" is appended only after duplicate removal succeeds, so a false result leaves the program
// without it.
bool FinishBlockProgram(ProgramText& program)
{
    StripMarks(program);
    if (!RemoveSegmentDuplicates(program))
        return false;
    FixStartValues(program);
    program.push_back(kEnd);
    return true;
}

BlockFunctionsLookup CollectBlockFunctions(ParsedEntries& entries, const std::vector<FunctionEntry>& functions,
                                           const BlockRecord& block)
{
    BlockFunctions needed;
    std::set<Text> collected;
    for (std::size_t output = 0; output < 2; ++output) {
        const Text& source = block.outputSources[output];
        if (source.empty())
            continue;
        needed.outputs.push_back({OutputCell(output, block.outputs[output].text), source});
        if (!NamesFunction(source))
            continue;
        ClosureLookup lookup = CollectFunctionClosure(entries, functions, source);
        // A missing closure ends the collection at once, discarding what an earlier output
        // collected.
        if (!lookup.closure)
            return {std::nullopt, lookup.missingName};
        // Only the first function of each name is kept; a later duplicate is neither moved nor
        // added.
        for (auto& function : lookup.closure->functions)
            if (collected.insert(function->name).second)
                needed.functions.functions.push_back(std::move(function));
    }
    return {std::move(needed), {}};
}
