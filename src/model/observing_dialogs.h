// Passes everything on to other dialogs and keeps the texts of the messages
// shown, so a command can tell afterwards whether it ran clean.
#pragma once

#include "model/user_dialogs.h"

#include <vector>

class ObservingDialogs : public UserDialogs {
public:
    explicit ObservingDialogs(UserDialogs& target) : target_(target) {}

    void message(const Text& text) override
    {
        shown_.push_back(text);
        target_.message(text);
    }
    void errorBox(const Text& title, const Text& text) override
    {
        shown_.push_back(text);
        target_.errorBox(title, text);
    }
    bool askYesNo(const Text& text) override { return target_.askYesNo(text); }
    std::optional<std::filesystem::path> chooseTextFile() override { return target_.chooseTextFile(); }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return target_.chooseProjectToOpen(); }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return target_.chooseProjectToSave(); }

    const std::vector<Text>& shown() const { return shown_; }

private:
    UserDialogs& target_;
    std::vector<Text> shown_;
};
