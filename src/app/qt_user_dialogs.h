// The user dialogs of the window: message boxes and file dialogs.
#pragma once

#include "model/user_dialogs.h"

class QWidget;

class QtUserDialogs : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}

    void show(const Message& message) override;
    bool askYesNo(const Text& text) override;
    std::optional<std::filesystem::path> chooseTextFile() override;
    std::optional<std::filesystem::path> chooseProjectToOpen() override;
    std::optional<std::filesystem::path> chooseProjectToSave() override;

private:
    QWidget* parent_;
};
