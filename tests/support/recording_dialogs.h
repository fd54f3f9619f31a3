// A UserDialogs that records what a command showed and answers from a script.
#pragma once

#include "model/user_dialogs.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

// Each ask method records the question under its kind, with the title "mini_Tarvel", and returns
// the next scripted answer. The file choosers record nothing and return the preset paths as they
// are.
struct RecordingDialogs : UserDialogs {
    struct Shown {
        // "message", "errorBox", "askYesNo", "askSaveChanges", "askReplaceProject", "askStopWriteToClose"
        std::string kind;
        Text title;
        Text text;
        // Ask records pass no severity, so they keep this default.
        Severity severity = Severity::error;
        // Equality covers all four fields, so an expected entry must match the severity too.
        bool operator==(const Shown&) const = default;
        // Failure output shows an entry as its kind, quoted title and text; the severity is left
        // out.
        friend void PrintTo(const Shown& s, std::ostream* os)
        {
            *os << s.kind << " «" << ToUtf8(s.title) << "»: " << ToUtf8(s.text);
        }
    };

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers;                    // answers in order; No when empty
    std::deque<SaveChangesAnswer> saveChangesAnswers; // discard ("Нет") when empty
    std::deque<bool> replaceAnswers;                  // No when empty
    std::deque<bool> stopWriteAnswers;                // No when empty
    std::optional<std::filesystem::path> textFile;
    std::optional<std::filesystem::path> projectToOpen;
    std::optional<std::filesystem::path> projectToSave;
    std::optional<std::filesystem::path> reportToSave;
    std::optional<std::filesystem::path> suggestedReport; // what the last report choice offered

    void show(const Message& message) override
    {
        // Every form other than errorBox is recorded as "message".
        shown.push_back({message.form == MessageForm::errorBox ? "errorBox" : "message", message.title, message.text,
                         message.severity});
    }
    bool askYesNo(const Text& text) override
    {
        shown.push_back({"askYesNo", u"mini_Tarvel", text});
        return Next(yesNoAnswers, false);
    }
    SaveChangesAnswer askSaveChanges(const Text& text) override
    {
        shown.push_back({"askSaveChanges", u"mini_Tarvel", text});
        return Next(saveChangesAnswers, SaveChangesAnswer::discard);
    }
    bool askReplaceProject(const Text& text) override
    {
        shown.push_back({"askReplaceProject", u"mini_Tarvel", text});
        return Next(replaceAnswers, false);
    }
    bool askStopWriteToClose(const Text& text) override
    {
        shown.push_back({"askStopWriteToClose", u"mini_Tarvel", text});
        return Next(stopWriteAnswers, false);
    }
    std::optional<std::filesystem::path> chooseTextFile() override { return textFile; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return projectToOpen; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return projectToSave; }
    // The suggestion is kept even when the scripted answer is no file.
    std::optional<std::filesystem::path> chooseReportToSave(const std::filesystem::path& suggested) override
    {
        suggestedReport = suggested;
        return reportToSave;
    }

    // Pops and returns the front answer, or whenEmpty once the script has run out. With answers
    // {true}, the first call returns true and every later call returns the default.
    template <typename Answer>
    static Answer Next(std::deque<Answer>& answers, Answer whenEmpty)
    {
        if (answers.empty())
            return whenEmpty;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The texts of everything shown, in order, without kind or title.
    std::vector<Text> texts() const
    {
        std::vector<Text> out;
        for (const Shown& s : shown)
            out.push_back(s.text);
        return out;
    }
};
