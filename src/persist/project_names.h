// The file names of a saved project: B + ".uul", ".tv1", ".lb1" … ".lb5" and
// B + "_part" + i + ".ob3", where B is the chosen file's name up to its first ".".
// While a save runs, each file is written first to its temporary (the name +
// "." + the save's name + ".saving"), and the save's journal B + ".uul.journal"
// lies beside the .uul.
#pragma once

#include "text/text.h"
#include "text/text_file.h"

#include <optional>

Text ProjectBaseName(const Path& chosenFile);
// A project file (*.uul, any case) rather than a structure description.
bool IsProjectFile(const Path& path);

// The name the window shows for a project: its file's base name, or
// "Без имени" for a project that has no file yet.
Text ProjectDisplayName(const std::optional<Path>& projectFile);
// «Сохранить изменения в проекте «plan»?»
Text SaveChangesQuestion(const std::optional<Path>& projectFile);
Path ProjectFile(const Path& folder, const Text& base, TextView suffix);
Path FunctionProgramFile(const Path& folder, const Text& base, std::size_t index);
Text FunctionProgramFileName(const Text& base, std::size_t index);

// i of a name B + "_part" + i + ".ob3" with i written as a save writes it.
std::optional<std::size_t> FunctionProgramIndex(const Text& fileName, const Text& base);

// The temporary of a file while save `saveName` writes it: the file name +
// "." + saveName + ".saving" (an earlier version's save, which had no name:
// the file name + ".saving"). Every save has a name of its own, so no two
// saves ever share a temporary.
Path TemporaryFileOf(const Path& file, const Text& saveName = {});
Text NewSaveName();
// A temporary of a project file of project B, of any save.
bool IsProjectTemporaryName(const Text& fileName, const Text& base);
Path SaveJournalFile(const Path& folder, const Text& base);
// A file a save of project B writes or replaces: the list and tree files,
// the .uul, a function file or the journal.
bool IsProjectFileName(const Text& fileName, const Text& base);
