#include "logic/function_editor.h"

#include "text/decimal_number.h"
#include "logic/argument_text.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"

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

// The number of a function name: the name without its kind letter.
long FunctionNumber(TextView name)
{
    const auto number = ParseDecimal(Copy(name, 2, static_cast<long long>(name.size())));
    if (!number)
        throw std::invalid_argument("'" + ToUtf8(Copy(name, 2, static_cast<long long>(name.size()))) +
                                    "' is not a valid integer value");
    return *number;
}

bool Refuse(MessageSink& dialogs, const Text& message)
{
    dialogs.error(message);
    return false;
}

// Does any entry after `index`, or any bound output, name the function?
std::optional<Text> UseOfFunction(const Project& project, std::size_t index, const Text& name)
{
    for (std::size_t i = index + 1; i < project.functions.size(); ++i)
        if (Contains(project.functions[i].text, name))
            return FunctionNameOf(project.functions[i].text);
    for (const sUDZUnit& block : project.blocks)
        for (const Text& source : block.outputSources)
            if (source == name)
                return block.name;
    return std::nullopt;
}

// A change may name only functions before the changed one.
bool ChangedArgumentsNameEarlierFunctions(const Project& project, const FunctionEditorState& editor,
                                          MessageSink& dialogs)
{
    for (const std::vector<Text>* list : {&editor.arguments, &editor.mInputs}) {
        if (list == &editor.mInputs && editor.kind != FunctionKind::breakerFailure)
            continue;
        for (const Text& argument : *list) {
            if (!NamesFunction(argument))
                continue;
            const auto entry = FindFunctionEntry(project.functions, argument);
            if (entry && *entry >= editor.editedFunctionIndex)
                return Refuse(dialogs, u"Ошибка! Функция может использовать только функции, заданные до неё! "
                                       u"Аргумент " + argument + u" — это сама изменяемая функция или функция после неё.");
        }
    }
    return true;
}

bool BreakerFailureNumberTaken(const Project& project, long number)
{
    return BreakerFailureNumberHolder(project, number, project.functions.size()).has_value();
}

// Function numbers are unique across the kinds: generation takes two
// functions with one number for the same function.
bool FunctionNumberTaken(const Project& project, long number, std::optional<std::size_t> except)
{
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        if (except && i == *except)
            continue;
        const Text name = FunctionNameOf(project.functions[i].text);
        if (const auto taken = ParseDecimal(Copy(name, 2, static_cast<long long>(name.size()))); taken && *taken == number)
            return true;
    }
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
    editor.editMode = false;
    editor.editedFunctionName.clear();
    editor.editedBreakerFailureNumber = 0;
    editor.breakerFailureNumberTaken.clear();
}

CommitResult CommitFunction(Project& project, FunctionEditorState& editor, const LogicSelection& selection,
                            MessageSink& dialogs)
{
    CommitResult result;
    long next = project.functions.empty() ? 0 : FunctionNumber(FunctionNameOf(project.functions.back().text)) + 1;
    // A Tarvel import may bring numbers out of order: never give a taken one.
    while (FunctionNumberTaken(project, next, std::nullopt))
        ++next;

    if (editor.kind == FunctionKind::breakerFailure) {
        if (editor.arguments.empty())
            return Refuse(dialogs, u"Ошибка! Не указаны аргументы Т-входа!"), result;
        if (editor.arguments.size() >= 2)
            return Refuse(dialogs, u"Ошибка! Слишком много аргументов Т-входа!"), result;
        if (editor.mInputs.empty())
            return Refuse(dialogs, u"Ошибка! Не указаны аргументы М-входа!"), result;
        if (editor.mInputs.size() >= 2)
            return Refuse(dialogs, u"Ошибка! Слишком много аргументов М-входа!"), result;
    } else {
        if (editor.arguments.empty()) {
            AddArguments(editor.arguments, SelectedArgumentTexts(project, selection));
            result.tookMainSelection = true;
            if (editor.arguments.empty())
                return Refuse(dialogs, u"Ошибка! Не указаны аргументы функции!"), result;
        }
        if (editor.arguments.size() == 1)
            return Refuse(dialogs, u"Ошибка! Функция должна содержать более одного аргумента!"), result;
    }

    // A changed function keeps its number, so that every reference to it stays right.
    Text oldName;
    long number = next;
    if (editor.editMode) {
        // The editor is not modal: the list may have changed since the
        // function was loaded into it.
        const auto index = FindFunctionEntry(project.functions, editor.editedFunctionName);
        if (!index) {
            const Text gone = editor.editedFunctionName;
            CloseFunctionEditor(editor);
            return Refuse(dialogs, u"Ошибка! Изменяемая функция " + gone + u" удалена из списка! Изменение не выполнено."),
                   result;
        }
        editor.editedFunctionIndex = *index;
        oldName = editor.editedFunctionName;
        number = FunctionNumber(oldName);
        if (!ChangedArgumentsNameEarlierFunctions(project, editor, dialogs))
            return result;
    }
    Text name = Text(1, FunctionLetter(editor.kind)) + ZeroPadded(number, 3);
    if (editor.editMode && name != oldName && FindFunctionEntry(project.functions, name))
        return Refuse(dialogs, u"Ошибка! Имя " + name + u" уже занято другой функцией! Тип функции изменить нельзя."),
               result;
    if (editor.editMode && name != oldName) {
        if (const auto use = UseOfFunction(project, editor.editedFunctionIndex, oldName))
            return Refuse(dialogs, u"Ошибка! Функция " + oldName + u" уже используется в " + *use +
                                       u"! Тип используемой функции изменить нельзя."),
                   result;
    }

    Text definition;
    bool newBreakerFailureNumber = false;
    if (editor.kind == FunctionKind::breakerFailure) {
        long urovNumber = editor.editMode ? editor.editedBreakerFailureNumber : 0;
        if (urovNumber == 0) {
            // Numbers a Tarvel import brought are taken already: two functions
            // must never share one pair of TUR/MUR registers.
            urovNumber = project.urovCount + 1;
            while (urovNumber <= kMaxBreakerFailureNumber && BreakerFailureNumberTaken(project, urovNumber))
                ++urovNumber;
            if (urovNumber > kMaxBreakerFailureNumber)
                return Refuse(dialogs, u"Ошибка! Превышено число УРОВ!"), result;
            newBreakerFailureNumber = true;
        }
        definition = u"(T(" + Join(editor.arguments) + u"),M(" + Join(editor.mInputs) + u"))УРОВ" + Decimal(urovNumber);
        if (newBreakerFailureNumber)
            project.urovCount = static_cast<std::uint8_t>(urovNumber);
    } else {
        definition = Text(1, FunctionLetter(editor.kind)) + u"(" + Join(editor.arguments) + u")";
    }

    for (const FunctionEntry& entry : project.functions)
        if (FunctionDefinitionOf(entry.text) == definition)
            return Refuse(dialogs, u"Ошибка! Дублирование! Функция уже определена как " + FunctionNameOf(entry.text)),
                   result;

    const Text text = name + u"{" + definition + u"}";
    if (editor.editMode) {
        const Text numberNote = newBreakerFailureNumber && !editor.breakerFailureNumberTaken.empty()
                                    ? u"Функции " + name + u" дан свободный номер УРОВ" +
                                          Decimal(*BreakerFailureNumber(text)) + u": " +
                                          editor.breakerFailureNumberTaken + u"."
                                    : Text();
        project.functions[editor.editedFunctionIndex].text = text;
        CloseFunctionEditor(editor);
        const std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project);
        if (!numberNote.empty())
            dialogs.information(numberNote);
        ReportUnusableFunctions(unusable, dialogs);
        result.outcome = CommitOutcome::replaced;
        return result;
    }
    project.functions.push_back({text, {}});
    std::vector<UnusableFunction> unusable = RebuildFunctionPrograms(project);
    // Only the new function is news; the others were reported when they
    // came into the list.
    std::erase_if(unusable,
                  [&](const UnusableFunction& function) { return function.index + 1 != project.functions.size(); });
    ReportUnusableFunctions(unusable, dialogs);
    editor.arguments.clear();
    editor.mInputs.clear();
    result.outcome = CommitOutcome::added;
    return result;
}

void ChangeFunction(const Project& project, FunctionEditorState& editor, std::size_t index)
{
    editor.arguments.clear();
    editor.mInputs.clear();
    const Text& text = project.functions.at(index).text;
    const Text name = FunctionNameOf(text);
    const Text arguments = Copy(FunctionDefinitionOf(text), 2, static_cast<long long>(text.size()));
    const char16_t letter = name.empty() ? u'\0' : name[0];
    editor.editedBreakerFailureNumber = 0;
    editor.breakerFailureNumberTaken.clear();
    if (letter == u'A' || letter == u'O') {
        editor.kind = letter == u'A' ? FunctionKind::AND : FunctionKind::OR;
        AddArguments(editor.arguments, ArgumentsInDefinitionOrder(arguments));
    } else if (letter == u'U') {
        editor.kind = FunctionKind::breakerFailure;
        const BreakerFailureInputs inputs = SplitBreakerFailureDefinition(arguments);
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
