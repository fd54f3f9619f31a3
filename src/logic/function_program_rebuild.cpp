#include "logic/function_program_rebuild.h"

#include "logic/function_program_builder.h"
#include "logic/function_text.h"
#include "model/collecting_dialogs.h"

std::vector<Text> RebuildEveryFunctionProgram(Project& project)
{
    std::vector<Text> problems;
    for (FunctionEntry& entry : project.functions) {
        entry.program.clear();
        CollectingDialogs messages;
        Text why;
        try {
            if (auto program = BuildFunctionProgram(project, entry.text, messages))
                entry.program = std::move(*program);
            else
                why = messages.joined();
        } catch (const std::exception& error) {
            why = FromUtf8(error.what());
        }
        if (entry.program.empty())
            problems.push_back(FunctionNameOf(entry.text) + u": " + (why.empty() ? Text(u"программа не построена") : why));
    }
    return problems;
}

void ReportUnbuiltFunctions(const std::vector<Text>& problems, UserDialogs& dialogs)
{
    if (problems.empty())
        return;
    Text text = u"Ошибка! Для функций ниже программы не построены:";
    for (const Text& problem : problems)
        text += u"\n" + problem;
    text += u"\nИсправьте или удалите эти функции: пока они есть, генерация сообщает об ошибке и запись в устройство "
            u"невозможна.";
    dialogs.message(text);
}

std::vector<Text> UnusableFunctions(const Project& project)
{
    std::vector<Text> unusable;
    for (std::size_t i = 0; i < project.functions.size(); ++i) {
        const Text name = FunctionNameOf(project.functions[i].text);
        if (project.functions[i].program.empty())
            unusable.push_back(name + u" (нет программы)");
        else if (FindFunctionEntry(project.functions, name) != i)
            unusable.push_back(name + u" (имя уже занято функцией выше)");
    }
    return unusable;
}
