#include "logic/function_editor.h"

#include "logic/argument_text.h"
#include "logic/function_definition.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "text/decimal_number.h"

#include <algorithm>
#include <stdexcept>

namespace {

Text Join(const std::vector<Text>& texts)
{
    Text joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i == 0 ? u"" : u",") + texts[i];
    return joined;
}

// The number of a function name, with the run time's integer-conversion
// error for a name whose number is no number.
long FunctionNumber(TextView name)
{
    const auto number = FunctionNumberOf(name);
    if (!number)
        throw std::invalid_argument("'" + ToUtf8(Copy(name, 2, static_cast<long long>(name.size()))) +
                                    "' is not a valid integer value");
    return *number;
}

// Does any entry after `index`, or any bound output, name the function?
std::optional<Text> UseOfFunction(const Project& project, std::size_t index, const Text& name)
{
    for (std::size_t i = index + 1; i < project.functions.size(); ++i)
        if (Contains(project.functions[i].text, name))
            return FunctionNameOf(project.functions[i].text);
    for (const BlockRecord& block : project.blocks)
        for (const Text& source : block.outputSources)
            if (source == name)
                return block.name;
    return std::nullopt;
}

// A change may name only functions before the changed one.
std::optional<Text> ChangedArgumentProblem(const Project& project, const FunctionEditorState& editor)
{
    for (const std::vector<Text>* list : {&editor.arguments, &editor.mInputs}) {
        if (list == &editor.mInputs && editor.kind != FunctionKind::breakerFailure)
            continue;
        for (const Text& argument : *list) {
            if (!NamesFunction(argument))
                continue;
            const auto entry = FindFunctionEntry(project.functions, argument);
            if (entry && *entry >= editor.editedFunctionIndex)
                return u"Ошибка! Функция может использовать только функции, заданные до неё! Аргумент " + argument +
                       u" — это сама изменяемая функция или функция после неё.";
        }
    }
    return std::nullopt;
}

bool BreakerFailureNumberTaken(const Project& project, long number)
{
    return BreakerFailureNumberHolder(project, number, project.functions.size()).has_value();
}

// Function numbers are unique across the kinds: generation takes two
// functions with one number for the same function.
bool FunctionNumberTaken(const Project& project, long number)
{
    for (const FunctionEntry& entry : project.functions)
        if (FunctionNumberOf(FunctionNameOf(entry.text)) == number)
            return true;
    return false;
}

} // namespace

void AddArguments(std::vector<Text>& list, const std::vector<Text>& texts)
{
    for (const Text& text : texts) {
        const auto at = std::upper_bound(list.begin(), list.end(), text,
                                         [](const Text& a, const Text& b) { return ListTextLess(a, b); });
        list.insert(at, text);
    }
}

void RemoveArguments(std::vector<Text>& list, std::vector<std::size_t> indexes)
{
    std::sort(indexes.rbegin(), indexes.rend());
    for (std::size_t index : indexes)
        if (index < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<Text> SelectedArgumentTexts(const Project& project, const LogicSelection& selection)
{
    std::vector<Text> texts;
    for (std::size_t i : selection.functions.selected)
        texts.push_back(FunctionNameOf(project.functions.at(i).text));
    for (std::size_t i : selection.sensors.selected)
        texts.push_back(project.sensors[i]);
    for (std::size_t i : selection.discreteInputs.selected)
        texts.push_back(project.discreteInputs[i]);
    return texts;
}

void CloseFunctionEditor(FunctionEditorState& editor)
{
    editor.arguments.clear();
    editor.mInputs.clear();
    LeaveChangeMode(editor);
}

void LeaveChangeMode(FunctionEditorState& editor)
{
    editor.editMode = false;
    editor.editedFunctionName.clear();
    editor.editedBreakerFailureNumber = 0;
    editor.breakerFailureNumberTaken.clear();
}

namespace {

// The "OK" of the editor, one step after another; the first step that
// refuses ends the commit with its message.
class Commit {
public:
    Commit(Project& project, FunctionEditorState& editor, const LogicSelection& selection, MessageSink& messages)
        : project_(project), editor_(editor), selection_(selection), messages_(messages)
    {
    }

    CommitResult run()
    {
        for (auto step : {&Commit::checkArguments, &Commit::findChangedEntry, &Commit::chooseName,
                          &Commit::buildDefinition, &Commit::refuseDuplicate}) {
            if (const std::optional<Text> refusal = (this->*step)()) {
                messages_.error(*refusal);
                return result_;
            }
        }
        editor_.editMode ? replace() : append();
        return result_;
    }

private:
    // The lists hold what the kind needs; AND and OR take the main window's
    // selection when their list is empty.
    std::optional<Text> checkArguments()
    {
        if (editor_.kind == FunctionKind::breakerFailure) {
            if (editor_.arguments.empty())
                return Text(u"Ошибка! Не указаны аргументы Т-входа!");
            if (editor_.arguments.size() >= 2)
                return Text(u"Ошибка! Слишком много аргументов Т-входа!");
            if (editor_.mInputs.empty())
                return Text(u"Ошибка! Не указаны аргументы М-входа!");
            if (editor_.mInputs.size() >= 2)
                return Text(u"Ошибка! Слишком много аргументов М-входа!");
            return std::nullopt;
        }
        if (editor_.arguments.empty()) {
            AddArguments(editor_.arguments, SelectedArgumentTexts(project_, selection_));
            result_.tookMainSelection = true;
            if (editor_.arguments.empty())
                return Text(u"Ошибка! Не указаны аргументы функции!");
        }
        if (editor_.arguments.size() == 1)
            return Text(u"Ошибка! Функция должна содержать более одного аргумента!");
        return std::nullopt;
    }

    // A change finds its entry again by name: the editor is not modal, and
    // the list may have changed since the function was loaded into it.
    std::optional<Text> findChangedEntry()
    {
        if (!editor_.editMode)
            return std::nullopt;
        const auto index = FindFunctionEntry(project_.functions, editor_.editedFunctionName);
        if (!index) {
            const Text gone = editor_.editedFunctionName;
            CloseFunctionEditor(editor_);
            return u"Ошибка! Изменяемая функция " + gone + u" удалена из списка! Изменение не выполнено.";
        }
        editor_.editedFunctionIndex = *index;
        return ChangedArgumentProblem(project_, editor_);
    }

    // A new function takes the next free number; a changed one keeps its
    // number, so that every reference to it stays right, and may change its
    // kind only when nothing uses it and no other function has the new name.
    std::optional<Text> chooseName()
    {
        long number = 0;
        if (editor_.editMode) {
            oldName_ = editor_.editedFunctionName;
            number = FunctionNumber(oldName_);
        } else {
            number =
                project_.functions.empty() ? 0 : FunctionNumber(FunctionNameOf(project_.functions.back().text)) + 1;
            // A Tarvel import may bring numbers out of order: never give a taken one.
            while (FunctionNumberTaken(project_, number))
                ++number;
        }
        name_ = Text(1, FunctionLetter(editor_.kind)) + ZeroPadded(number, 3);
        if (!editor_.editMode || name_ == oldName_)
            return std::nullopt;
        if (FindFunctionEntry(project_.functions, name_))
            return u"Ошибка! Имя " + name_ + u" уже занято другой функцией! Тип функции изменить нельзя.";
        if (const auto use = UseOfFunction(project_, editor_.editedFunctionIndex, oldName_))
            return u"Ошибка! Функция " + oldName_ + u" уже используется в " + *use +
                   u"! Тип используемой функции изменить нельзя.";
        return std::nullopt;
    }

    // A breaker-failure function takes a free number unless it keeps its
    // own; a new number is counted before the duplicate check, as the
    // editor always has.
    std::optional<Text> buildDefinition()
    {
        if (editor_.kind != FunctionKind::breakerFailure) {
            definition_ = Text(1, FunctionLetter(editor_.kind)) + u"(" + Join(editor_.arguments) + u")";
            return std::nullopt;
        }
        long number = editor_.editMode ? editor_.editedBreakerFailureNumber : 0;
        if (number == 0) {
            // Numbers a Tarvel import brought are taken already: two functions
            // must never share one pair of TUR/MUR registers.
            number = project_.breakerFailureCount + 1;
            while (number <= kMaxBreakerFailureNumber && BreakerFailureNumberTaken(project_, number))
                ++number;
            if (number > kMaxBreakerFailureNumber)
                return Text(u"Ошибка! Превышено число УРОВ!");
            project_.breakerFailureCount = static_cast<std::uint8_t>(number);
            if (editor_.editMode && !editor_.breakerFailureNumberTaken.empty())
                numberNote_ = u"Функции " + name_ + u" дан свободный номер УРОВ" + Decimal(number) + u": " +
                              editor_.breakerFailureNumberTaken + u".";
        }
        definition_ = u"(T(" + Join(editor_.arguments) + u"),M(" + Join(editor_.mInputs) + u"))УРОВ" + Decimal(number);
        return std::nullopt;
    }

    std::optional<Text> refuseDuplicate()
    {
        for (const FunctionEntry& entry : project_.functions)
            if (FunctionDefinitionOf(entry.text) == definition_)
                return u"Ошибка! Дублирование! Функция уже определена как " + FunctionNameOf(entry.text);
        return std::nullopt;
    }

    void replace()
    {
        project_.functions[editor_.editedFunctionIndex].text = name_ + u"{" + definition_ + u"}";
        CloseFunctionEditor(editor_);
        const std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project_);
        if (!numberNote_.empty())
            messages_.information(numberNote_);
        ReportUnusableFunctions(unusable, messages_);
        result_.outcome = CommitOutcome::replaced;
    }

    void append()
    {
        project_.functions.push_back({name_ + u"{" + definition_ + u"}", {}});
        std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project_);
        // Only the new function is news; the others were reported when they
        // came into the list.
        std::erase_if(unusable, [&](const UnusableFunction& function) {
            return function.index + 1 != project_.functions.size();
        });
        ReportUnusableFunctions(unusable, messages_);
        editor_.arguments.clear();
        editor_.mInputs.clear();
        result_.outcome = CommitOutcome::added;
    }

    Project& project_;
    FunctionEditorState& editor_;
    const LogicSelection& selection_;
    MessageSink& messages_;
    CommitResult result_;
    Text oldName_;
    Text name_;
    Text definition_;
    Text numberNote_;
};

} // namespace

CommitResult CommitFunction(Project& project, FunctionEditorState& editor, const LogicSelection& selection,
                            MessageSink& messages)
{
    return Commit(project, editor, selection, messages).run();
}

void ChangeFunction(const Project& project, FunctionEditorState& editor, std::size_t index)
{
    editor.arguments.clear();
    editor.mInputs.clear();
    const FunctionDefinition definition = DefinitionOfFunctionText(project.functions.at(index).text);
    const Text& name = definition.name;
    editor.editedBreakerFailureNumber = 0;
    editor.breakerFailureNumberTaken.clear();
    if (definition.kind != FunctionKind::breakerFailure) {
        editor.kind = definition.kind;
        AddArguments(editor.arguments, definition.arguments);
    } else {
        editor.kind = FunctionKind::breakerFailure;
        const BreakerFailureInputs& inputs = definition.breakerFailure;
        AddArguments(editor.arguments, {inputs.tInput});
        AddArguments(editor.mInputs, {inputs.mInput});
        editor.editedBreakerFailureNumber = inputs.number;
        // A number out of range or held by an earlier function is not kept:
        // the commit gives a free one and says so.
        if (inputs.number < 1 || inputs.number > kMaxBreakerFailureNumber) {
            editor.editedBreakerFailureNumber = 0;
            editor.breakerFailureNumberTaken = u"номер УРОВ" + Decimal(inputs.number) + u" вне диапазона 1–10";
        } else if (const auto holder = BreakerFailureNumberHolder(project, inputs.number, index)) {
            editor.editedBreakerFailureNumber = 0;
            editor.breakerFailureNumberTaken = u"номер УРОВ" + Decimal(inputs.number) + u" занят функцией " +
                                               FunctionNameOf(project.functions[*holder].text);
        }
    }
    editor.editMode = true;
    editor.editedFunctionIndex = index;
    editor.editedFunctionName = name;
}
