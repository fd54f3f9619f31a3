// The one way into the project for the pages: every command of the window,
// from a button press, a list click or a request of the function editor, is
// run by the main window, which hands it the project and the dialogs.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"

#include <filesystem>
#include <functional>
#include <optional>

class CommandRunner {
public:
    using Command = std::function<void(Project& project, UserDialogs& dialogs)>;

    // Runs one command: any failure that is not one of the program's own
    // checks ends it and is shown by the general error report. While a write
    // to the device runs, no command runs.
    virtual void runCommand(const Command& command) = 0;
    // The file the project was opened from or last saved to; none for a new
    // project, and for a runner that has no file.
    virtual const std::optional<std::filesystem::path>& projectFile() const
    {
        static const std::optional<std::filesystem::path> none;
        return none;
    }

protected:
    ~CommandRunner() = default;
};
