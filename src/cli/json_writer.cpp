/*
 * Builds compact JSON text by appending to one string. Each begin, key or value first calls
 * separate, which adds a comma unless the item is the first at its level or directly follows a
 * key.
 */
#include "cli/json_writer.h"

#include <cstdio>

std::string JsonString(const Text& text)
{
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out.push_back(c);
            }
        }
    }
    return out + "\"";
}

void JsonWriter::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_)
        out_ += ",";
    first_ = false;
}

void JsonWriter::beginObject()
{
    separate();
    out_ += "{";
    first_ = true;
}

void JsonWriter::endObject()
{
    out_ += "}";
    // A closed container counts as a value, so the next sibling gets a comma.
    first_ = false;
}

void JsonWriter::beginArray()
{
    separate();
    out_ += "[";
    first_ = true;
}

void JsonWriter::endArray()
{
    out_ += "]";
    first_ = false;
}

void JsonWriter::key(std::string_view name)
{
    separate();
    out_ += JsonString(FromUtf8(name));
    out_ += ":";
    afterKey_ = true;
}

void JsonWriter::value(const Text& text)
{
    separate();
    out_ += JsonString(text);
}

void JsonWriter::value(long long number)
{
    separate();
    out_ += std::to_string(number);
}
