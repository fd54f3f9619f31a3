// The user dialogs of the window: message boxes and file dialogs. A message
// too long for a message box (an import report of hundreds of lines) is
// shown in a box that scrolls, its button always on the screen. When a box
// closes, the window's tool windows (the function editor) come back to the
// front.
#pragma once

#include "model/user_dialogs.h"

class QWidget;

class QtUserDialogs : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}

    void show(const Message& message) override;
    bool askYesNo(const Text& text) override;
    SaveChangesAnswer askSaveChanges(const Text& text) override;
    bool askReplaceProject(const Text& text) override;
    bool askStopWriteToClose(const Text& text) override;
    std::optional<std::filesystem::path> chooseTextFile() override;
    std::optional<std::filesystem::path> chooseProjectToOpen() override;
    std::optional<std::filesystem::path> chooseProjectToSave() override;
    std::optional<std::filesystem::path> chooseReportToSave(const std::filesystem::path& suggested) override;

private:
    QWidget* parent_;
};

// Does the text need the scrolling box?
bool IsLongMessage(const Text& text);
