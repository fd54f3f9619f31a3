// The projects opened or saved last, newest first, for the open button's menu.
#pragma once

#include "text/text_file.h"

#include <vector>

constexpr std::size_t kRecentProjectCount = 8;

// Puts the project file first, once, and keeps the newest eight.
void RememberRecentProject(std::vector<Path>& recent, const Path& projectFile);
void ForgetRecentProject(std::vector<Path>& recent, const Path& projectFile);
