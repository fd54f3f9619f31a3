// Function texts: name + "{" + definition + "}", for example
// «A000{A(ВОД 001,ВОД 002)}», and lookups in the function list by name.
#pragma once

#include "model/project.h"
#include "text/text.h"

#include <optional>
#include <vector>

// The characters before the first "{"; "" without one.
Text FunctionNameOf(TextView text);
// The characters after the first "{" up to the last character, which is left
// out; without "{", the text without its last character.
Text FunctionDefinitionOf(TextView text);

// Position of the first entry named name.
std::optional<std::size_t> FindFunctionEntry(const std::vector<FunctionEntry>& functions, TextView name);

// The definition of the first entry whose name is the name of text; "" when
// none.
Text FindFunctionDefinition(const Project& project, TextView text);

// The program of the first entry named name; none when there is no entry.
const std::vector<Text>* FindFunctionProgram(const Project& project, TextView name);
