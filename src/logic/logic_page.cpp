/*
 * Edits the project's function and output lists for the page. An output entry keeps its binding in
 * its own text as «source=output», so a bound entry is known by its '=' and is cut apart there.
 * Binding and unbinding rewrite the entry through replaceAt and then copy the new source, or an
 * empty one, onto the matching block outputs. Deletion first checks later function texts and bound
 * outputs.
 */
#include "logic/logic_page.h"

#include "logic/function_text.h"

#include <algorithm>

namespace {

const Text kProgramHead(47, u'=');
const Text kProgramFoot(47, u'*');

// The source of a bound output entry, "" for an unbound one.
Text BoundSource(const Text& entry)
{
    // Positions are 1-based, as the Copy from 1 shows: for «ВОД1=POP1» Pos gives 5, and the first
    // 4 characters, «ВОД1», are taken.
    return Copy(entry, 1, static_cast<long long>(Pos(u"=", entry)) - 1);
}

// Output texts are compared without surrounding blanks and control
// characters, in binding and unbinding alike.
void SetSources(Project& project, const Text& outputText, const Text& source)
{
    // Only the two output slots of each block are looked at, and only present ones. Every match is
    // set, so an output text shared by several blocks gets the source on all of them.
    for (BlockRecord& block : project.blocks)
        for (std::size_t k = 0; k < 2; ++k)
            if (IsPresent(block.outputs[k].kind) && Trim(block.outputs[k].text) == outputText)
                block.outputSources[k] = source;
}

} // namespace

std::vector<Text> FunctionProgramView(const Project& project, std::size_t index)
{
    const FunctionEntry& entry = project.functions.at(index);
    std::vector<Text> view{entry.text, kProgramHead};
    view.insert(view.end(), entry.program.begin(), entry.program.end());
    view.push_back(kProgramFoot);
    return view;
}

bool DeleteFunctions(Project& project, const std::vector<std::size_t>& selected, MessageSink& messages)
{
    bool deleted = false;
    // Walking from the end keeps the indices of earlier selected entries valid after an erase. It
    // also lets a function be deleted together with later selected entries that name it, because
    // those are reached first.
    for (std::size_t p = project.functions.size(); p-- > 0;) {
        if (std::find(selected.begin(), selected.end(), p) == selected.end())
            continue;
        const Text name = FunctionNameOf(project.functions[p].text);
        for (std::size_t later = p + 1; later < project.functions.size(); ++later) {
            // This is a plain substring test: any later text containing the name refuses the
            // deletion.
            if (Contains(project.functions[later].text, name)) {
                messages.error(u"Ошибка! Функция уже используется в логике! Удалите все функции где задействована " +
                               name);
                // Entries already erased in this call stay erased, and the result still says
                // whether any were.
                return deleted;
            }
        }
        for (const Text& output : project.outputs) {
            if (BoundSource(output) == name) {
                messages.error(u"Ошибка! Функция " + name + u" связана с дискретным выходом «" + output +
                               u"»! Сначала развяжите выход.");
                return deleted;
            }
        }
        project.functions.erase(project.functions.begin() + static_cast<std::ptrdiff_t>(p));
        deleted = true;
    }
    return deleted;
}

BindResult BindOutput(Project& project, const LogicSelection& selection, MessageSink& messages)
{
    // Counts the selections over all three source lists together; exactly one entry may be
    // selected.
    const std::size_t k = selection.sensors.selected.size() + selection.discreteInputs.selected.size() +
                          selection.functions.selected.size();
    if (k >= 2) {
        messages.error(u"Ошибка! Выбрано более одного аргумента!");
        return {BindOutcome::refusedClearSelections, std::nullopt};
    }
    if (k == 0) {
        messages.error(u"Ошибка! Не выбрано ни одного аргумента!");
        return {BindOutcome::refusedClearSelections, std::nullopt};
    }
    if (!selection.outputs.current || *selection.outputs.current >= project.outputs.size()) {
        messages.error(u"Ошибка! Не выбрано ни одного выхода!");
        return {BindOutcome::refusedClearSelections, std::nullopt};
    }
    const std::size_t outputIndex = *selection.outputs.current;
    const Text outputText = project.outputs[outputIndex];
    // An entry with '=' already carries a source, so it is refused while the selections stay for
    // another try.
    if (Contains(outputText, u"=")) {
        messages.error(u"Ошибка! Выход уже связан с функцией!");
        return {BindOutcome::refusedKeepSelections, std::nullopt};
    }
    // The one selected entry is the source.
    Text source;
    if (!selection.sensors.selected.empty())
        source = project.sensors[selection.sensors.selected.front()];
    else if (!selection.discreteInputs.selected.empty())
        source = project.discreteInputs[selection.discreteInputs.selected.front()];
    else
        source = FunctionNameOf(project.functions.at(selection.functions.selected.front()).text);

    // Written as «source=output», the form that BoundSource and UnbindOutput later cut apart at
    // the '='.
    const std::size_t boundRow = project.outputs.replaceAt(outputIndex, source + u"=" + outputText);
    SetSources(project, Trim(outputText), source);
    return {BindOutcome::bound, boundRow};
}

std::optional<std::size_t> UnbindOutput(Project& project, std::optional<std::size_t> currentOutput)
{
    if (!currentOutput || *currentOutput >= project.outputs.size())
        return std::nullopt;
    const Text& entry = project.outputs[*currentOutput];
    // Keeps everything after the first '='. The text is copied out here because replaceAt changes
    // the list that entry refers to.
    const Text outputText =
        Copy(entry, static_cast<long long>(Pos(u"=", entry)) + 1, static_cast<long long>(entry.size()));
    const std::size_t at = project.outputs.replaceAt(*currentOutput, outputText);
    // An empty source clears the binding on every block output with the same trimmed text.
    SetSources(project, Trim(outputText), Text());
    return at;
}
