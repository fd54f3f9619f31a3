// Rebuilding every function program from the function texts, where one entry
// that cannot be built must not stop the others or the command around it.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"

#include <vector>

// Builds every entry's program from its text, first to last. An entry that
// cannot be built gets an empty program and a line «name: why» in the
// returned list; the other entries are built all the same.
std::vector<Text> RebuildEveryFunctionProgram(Project& project);

// One message naming every function left without a program; nothing when
// there is none.
void ReportUnbuiltFunctions(const std::vector<Text>& problems, UserDialogs& dialogs);

// The entries that generation cannot use: without a program, or with a name
// an earlier entry has already.
std::vector<Text> UnusableFunctions(const Project& project);
