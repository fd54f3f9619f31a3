// A UserDialogs that records what a command showed and answers from a script.
#pragma once

#include "model/user_dialogs.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

struct RecordingDialogs : UserDialogs {
    struct Shown {
        std::string kind; // "message", "errorBox", "askYesNo"
        Text title;
        Text text;
        Severity severity = Severity::error;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os)
        {
            *os << s.kind << " «" << ToUtf8(s.title) << "»: " << ToUtf8(s.text);
        }
    };

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers; // answers in order; No when empty
    std::optional<std::filesystem::path> textFile;
    std::optional<std::filesystem::path> projectToOpen;
    std::optional<std::filesystem::path> projectToSave;

    void show(const Message& message) override
    {
        shown.push_back({message.form == MessageForm::errorBox ? "errorBox" : "message", message.title, message.text,
                         message.severity});
    }
    bool askYesNo(const Text& text) override
    {
        shown.push_back({"askYesNo", u"mini_Tarvel", text});
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::optional<std::filesystem::path> chooseTextFile() override { return textFile; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return projectToOpen; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return projectToSave; }

    std::vector<Text> texts() const
    {
        std::vector<Text> out;
        for (const Shown& s : shown)
            out.push_back(s.text);
        return out;
    }
};
