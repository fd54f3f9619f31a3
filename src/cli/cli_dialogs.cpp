#include "cli/cli_dialogs.h"

#include <istream>
#include <ostream>
#include <string>

bool IsYesAnswer(const std::string& line)
{
    const Text answer = Trim(FromUtf8(line));
    return answer == u"y" || answer == u"Y" || answer == u"д" || answer == u"Д";
}

void CliDialogs::message(const Text& text)
{
    messages_.push_back(text);
    if (text.starts_with(u"Ошибка"))
        showedError_ = true;
    err_ << ToUtf8(text) << '\n';
}

void CliDialogs::errorBox(const Text& title, const Text& text)
{
    messages_.push_back(text);
    showedError_ = true;
    err_ << ToUtf8(title) << ": " << ToUtf8(text) << '\n';
}

bool CliDialogs::askYesNo(const Text& text)
{
    messages_.push_back(text);
    showedError_ = true; // the question follows a failed frame
    err_ << ToUtf8(text) << " [y/N] " << std::flush;
    std::string line;
    if (!std::getline(in_, line))
        line.clear();
    return IsYesAnswer(line);
}
