// Everything a command shows to the user or asks of the user. The window
// implements it with message boxes and file dialogs, the headless tool with
// standard error and standard input, tests with a recorder.
#pragma once

#include "text/text.h"

#include <filesystem>
#include <optional>

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // Plain message window titled "mini_Tarvel" with an OK button.
    virtual void message(const Text& text) = 0;
    // Error box with an OK button and the given title ("Ошибка", "mini_Tarvel").
    virtual void errorBox(const Text& title, const Text& text) = 0;
    // Error icon with Yes and No buttons; true for Yes.
    virtual bool askYesNo(const Text& text) = 0;
    // The open-text-file dialog of the imports ("TextFiles|*.txt").
    virtual std::optional<std::filesystem::path> chooseTextFile() = 0;
    // The project dialogs ("mini_Tarvel Project|*.uul"); the save dialog asks
    // before it overwrites an existing file.
    virtual std::optional<std::filesystem::path> chooseProjectToOpen() = 0;
    virtual std::optional<std::filesystem::path> chooseProjectToSave() = 0;
};

// The general error report: any failure inside a command that is not one of
// the program's own checks, titled "mini_Tarvel".
void ShowErrorReport(UserDialogs& dialogs, const Text& errorText);
