/*
 * Routes the shared dialog calls to standard error. show records each message and flags errors,
 * askYesNo reads one line of standard input, and note writes without recording. writePrefix puts
 * the input file before warnings and errors.
 */
#include "cli/cli_dialogs.h"

#include <istream>
#include <ostream>
#include <string>

bool IsYesAnswer(const std::string& line)
{
    const Text answer = Trim(FromUtf8(line));
    return answer == u"y" || answer == u"Y" || answer == u"д" || answer == u"Д";
}

void CliDialogs::show(const Message& message)
{
    messages_.push_back(message.text);
    if (message.severity == Severity::error)
        showedError_ = true;
    writePrefix(message.severity);
    if (message.form == MessageForm::errorBox)
        err_ << ToUtf8(message.title) << ": ";
    err_ << ToUtf8(message.text) << '\n';
}

bool CliDialogs::askYesNo(const Text& text)
{
    messages_.push_back(text);
    showedError_ = true; // the question follows a failed frame
    err_ << ToUtf8(text) << " [y/N] " << std::flush;
    std::string line;
    // At end of input or on a failed read the answer is an empty line, so it counts as No.
    if (!std::getline(in_, line))
        line.clear();
    return IsYesAnswer(line);
}

void CliDialogs::note(const Message& message)
{
    writePrefix(message.severity);
    err_ << ToUtf8(message.text) << '\n';
}

void CliDialogs::writePrefix(Severity severity)
{
    if (severity != Severity::information && !inputFile_.empty())
        err_ << inputFile_ << ": ";
}
