// The headless tool's dialogs: messages to standard error, the skip question
// answered on standard input, and a record of every message for the report.
#pragma once

#include "model/user_dialogs.h"

#include <iosfwd>
#include <string>
#include <vector>

class CliDialogs : public UserDialogs {
public:
    CliDialogs(std::istream& in, std::ostream& err) : in_(in), err_(err) {}

    void show(const Message& message) override;
    bool askYesNo(const Text& text) override;
    // Never asked by a subcommand; answered so that nothing is lost or replaced.
    SaveChangesAnswer askSaveChanges(const Text&) override { return SaveChangesAnswer::cancel; }
    bool askReplaceProject(const Text&) override { return false; }
    bool askStopWriteToClose(const Text&) override { return false; }
    std::optional<std::filesystem::path> chooseTextFile() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseReportToSave(const std::filesystem::path&) override
    {
        return std::nullopt;
    }

    // The input file every error and warning on standard error is about.
    void setInputFile(const std::string& path) { inputFile_ = path; }
    // Lines that are no messages of the window (the generation's summary and
    // warnings): on standard error, neither recorded nor counted as errors.
    void note(const Message& message);

    const std::vector<Text>& messages() const { return messages_; }
    // An error message, or the skip question (it follows a failed frame).
    bool showedError() const { return showedError_; }

private:
    std::istream& in_;
    std::ostream& err_;
    void writePrefix(Severity severity);

    std::string inputFile_;
    std::vector<Text> messages_;
    bool showedError_ = false;
};

// "y", "Y", "д" and "Д" answer Yes; anything else, an empty line included, No.
bool IsYesAnswer(const std::string& line);
