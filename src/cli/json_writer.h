// A small writer of JSON text (UTF-8) for the headless tool's report.
#pragma once

#include "text/text.h"

#include <string>

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void value(const Text& text);
    void value(long long number);

    const std::string& text() const { return out_; }

private:
    void separate();

    std::string out_;
    bool first_ = true;     // no value yet at this level
    bool afterKey_ = false; // a value follows its key without a comma
};

std::string JsonString(const Text& text);
