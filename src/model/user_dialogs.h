// Everything a command shows to the user or asks of the user: messages go
// through the sink, questions and file choices through their own seam. The
// window implements both with message boxes and file dialogs, the headless
// tool with standard error and standard input, tests with a recorder.
#pragma once

#include "model/messages.h"
#include "text/text.h"

#include <filesystem>
#include <optional>

// The answers to «Сохранить изменения в проекте …?».
enum class SaveChangesAnswer { save, discard, cancel };

class UserQuestions {
public:
    virtual ~UserQuestions() = default;

    // Error icon with Yes and No buttons; true for Yes.
    virtual bool askYesNo(const Text& text) = 0;
    // Before changed work would be set aside: "Да" saves, "Нет" drops the
    // changes, "Отмена" (and closing the box) keeps the project as it is.
    virtual SaveChangesAnswer askSaveChanges(const Text& text) = 0;
    // Before a save replaces a project that a new file name leads to; true
    // to replace it.
    virtual bool askReplaceProject(const Text& text) = 0;
    // The window is closed while a write runs: true ("Да") stops the write
    // and closes the window; "Нет", the default, lets the write go on.
    virtual bool askStopWriteToClose(const Text& text) = 0;
    // The open-text-file dialog of the imports ("TextFiles|*.txt").
    virtual std::optional<std::filesystem::path> chooseTextFile() = 0;
    // The project dialogs ("mini_Tarvel Project|*.uul"); the save dialog asks
    // before it overwrites an existing file.
    virtual std::optional<std::filesystem::path> chooseProjectToOpen() = 0;
    virtual std::optional<std::filesystem::path> chooseProjectToSave() = 0;
    // Where the printed report goes as a PDF file, `suggested` offered first.
    virtual std::optional<std::filesystem::path> chooseReportToSave(const std::filesystem::path& suggested) = 0;
};

class UserDialogs : public MessageSink, public UserQuestions {};

// The general error report: any failure inside a command that is not one of
// the program's own checks, in an error box titled "mini_Tarvel".
void ShowErrorReport(MessageSink& messages, const Text& errorText);
// "File does not exist" in an error box titled "Ошибка", with a line naming the file.
void ShowFileDoesNotExist(MessageSink& messages, const std::filesystem::path& file);
