// JSON written by the headless tool: nlohmann::ordered_json, so that keys
// stay in the order they are set; a Text goes in as a UTF-8 string.
#pragma once

#include "text/text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace nlohmann {
// Without it a Text would go in as an array of UTF-16 code units.
template <>
struct adl_serializer<Text> {
    template <typename Json>
    static void to_json(Json& json, const Text& text)
    {
        json = ToUtf8(text);
    }
};
} // namespace nlohmann

// JSON indented by two spaces, ended by a newline. UTF-8 as it is; a lone surrogate (which
// UTF-8 cannot carry) as U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json);
