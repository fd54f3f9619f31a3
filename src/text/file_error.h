// The texts of file errors: Russian, naming the file in «» and the reason in
// words, so that a message about a file always says which file and why.
#pragma once

#include "text/text.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// «/full/path/name.ext»
Text QuotedPath(const std::filesystem::path& path);

// The reason of a failed system call, from its errno value, in Russian.
Text SystemErrorText(int code);

// "Не удалось <action> «path»: <reason>", e.g. action "открыть файл".
std::runtime_error FileError(TextView action, const std::filesystem::path& path, int code);

// The text as a sentence, for a message that goes on after it: a full stop
// appended unless it ends with one (or "!" or "?").
Text Sentence(const Text& text);
