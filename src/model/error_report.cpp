/*
 * Builds the texts of the failures that end a command and shows them through a MessageSink as
 * error boxes: the general report titled mini_Tarvel, and the missing-file message titled Ошибка.
 */
#include "model/error_report.h"

#include "model/user_dialogs.h"
#include "text/file_error.h"

#include <string>

ListIndexError::ListIndexError(long long index)
    : std::runtime_error("List index out of bounds (" + std::to_string(index) + ")")
{
}

ListIndexError::ListIndexError(long long index, const Text& where)
    : std::runtime_error("List index out of bounds (" + std::to_string(index) + ")\n" + ToUtf8(where))
{
}

Text ErrorReportText(const Text& errorText)
{
    Text text = errorText;
    // The test compares character codes, so "done" and "value 1" gain a full stop, while texts
    // ending in "!" or ")" (codes below ".") and an empty text stay as they are.
    if (!text.empty() && text.back() > u'.')
        text.push_back(u'.');
    return text;
}

void ShowErrorReport(MessageSink& messages, const Text& errorText)
{
    messages.errorBox(u"mini_Tarvel", ErrorReportText(errorText));
}

void ShowFileDoesNotExist(MessageSink& messages, const std::filesystem::path& file)
{
    messages.errorBox(u"Ошибка", u"File does not exist\nФайл " + QuotedPath(file));
}
