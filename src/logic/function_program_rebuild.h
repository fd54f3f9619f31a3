// Rebuilding every function program from the function texts, where a
// function that cannot be used must not stop the others or the command
// around it.
#pragma once

#include "logic/function_rules.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <vector>

// Builds the program of every usable entry, first to last, each over the
// programs of the entries before it, and empties the program of every
// unusable one. Returns the unusable ones.
std::vector<UnusableFunction> RebuildFunctionPrograms(Project& project);

// One message naming each unusable function once, with its reason; nothing
// when there is none.
void ReportUnusableFunctions(const std::vector<UnusableFunction>& unusable, MessageSink& messages);

// «U002: номер УРОВ1 уже занят функцией U001»
Text UnusableFunctionLine(const UnusableFunction& function);
