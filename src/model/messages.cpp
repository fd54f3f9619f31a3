#include "model/messages.h"

#include <algorithm>

// These are queries over the kept messages. errorBox messages count as errors, because MessageSink
// gives them the error severity.
bool MessageLog::anyError() const
{
    return std::any_of(messages_.begin(), messages_.end(),
                       [](const Message& message) { return message.severity == Severity::error; });
}

std::vector<Text> MessageLog::texts() const
{
    std::vector<Text> texts;
    for (const Message& message : messages_)
        texts.push_back(message.text);
    return texts;
}

std::vector<Text> MessageLog::errorTexts() const
{
    std::vector<Text> texts;
    for (const Message& message : messages_)
        if (message.severity == Severity::error)
            texts.push_back(message.text);
    return texts;
}

Text MessageLog::joined() const
{
    Text all;
    // The separator depends on whether the result is still empty, so leading empty texts add none:
    // "", "a", "b" gives "a; b", while "a", "", "b" gives "a; ; b".
    for (const Message& message : messages_)
        all += (all.empty() ? u"" : u"; ") + message.text;
    return all;
}
