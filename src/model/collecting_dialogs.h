// Dialogs that show nothing and keep the texts, for a command that reports
// another command's messages in its own words.
#pragma once

#include "model/user_dialogs.h"

#include <vector>

class CollectingDialogs : public UserDialogs {
public:
    void message(const Text& text) override { texts_.push_back(text); }
    void errorBox(const Text&, const Text& text) override { texts_.push_back(text); }
    bool askYesNo(const Text& text) override
    {
        texts_.push_back(text);
        return false;
    }
    std::optional<std::filesystem::path> chooseTextFile() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return std::nullopt; }

    const std::vector<Text>& texts() const { return texts_; }
    Text joined() const
    {
        Text all;
        for (const Text& text : texts_)
            all += (all.empty() ? u"" : u"; ") + text;
        return all;
    }

private:
    std::vector<Text> texts_;
};
