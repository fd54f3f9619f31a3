// The file names of a saved project: B + ".uul", ".tv1", ".lb1" … ".lb5" and
// B + "_part" + i + ".ob3", where B is the chosen file's name up to its first ".".
#pragma once

#include "text/text.h"
#include "text/text_file.h"

Text ProjectBaseName(const Path& chosenFile);
Path ProjectFile(const Path& folder, const Text& base, TextView suffix);
Path FunctionProgramFile(const Path& folder, const Text& base, std::size_t index);
Text FunctionProgramFileName(const Text& base, std::size_t index);
