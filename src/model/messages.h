// What a command shows: messages with a severity, through one sink. The
// window shows them in message boxes, the headless tool on standard error,
// tests keep them. Whether a command ran clean is read off the severities,
// never off the texts.
#pragma once

#include "text/text.h"

#include <vector>

enum class Severity { information, warning, error };

// How the window shows a message: a plain message window titled
// "mini_Tarvel" (most messages), or an error box with its own title (the
// block-count message of the imports, "File does not exist", the general
// error report).
enum class MessageForm { plain, errorBox };

struct Message {
    Severity severity = Severity::error;
    Text text;
    MessageForm form = MessageForm::plain;
    Text title = u"mini_Tarvel";
    bool operator==(const Message&) const = default;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Message& message) = 0;

    void error(const Text& text) { show({Severity::error, text}); }
    void warning(const Text& text) { show({Severity::warning, text}); }
    void information(const Text& text) { show({Severity::information, text}); }
    void errorBox(const Text& title, const Text& text) { show({Severity::error, text, MessageForm::errorBox, title}); }
};

// Keeps every message shown, and passes it on when it has a sink to pass to.
class MessageLog : public MessageSink {
public:
    MessageLog() = default;
    explicit MessageLog(MessageSink& passOnTo) : passOnTo_(&passOnTo) {}

    void show(const Message& message) override
    {
        messages_.push_back(message);
        if (passOnTo_ != nullptr)
            passOnTo_->show(message);
    }

    const std::vector<Message>& messages() const { return messages_; }
    bool anyError() const;
    std::vector<Text> texts() const;
    std::vector<Text> errorTexts() const;
    // Every text, joined by "; ".
    Text joined() const;

private:
    MessageSink* passOnTo_ = nullptr;
    std::vector<Message> messages_;
};
