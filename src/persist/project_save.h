// Saving the project as a folder of text files.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "text/text_file.h"

// The folder a save writes into: the chosen file's folder when the file
// exists, otherwise a subfolder named after the base name.
Path SaveFolderFor(const Path& chosenFile);

// Writes every file of the project into `folder`. Every file is encoded and
// written beside its final name first; only when all of them are written are
// they moved into place, the ".uul" last, so a failed save leaves the earlier
// save whole. Function files of the earlier save numbered beyond the current
// function list are removed. Throws on failure (a text Windows-1251 cannot
// hold, a file that cannot be written).
void SaveProjectFiles(const Project& project, const Path& folder, const Text& base);

// The command: asks for the file, then saves. Returns the .uul written.
std::optional<Path> SaveProject(const Project& project, UserDialogs& dialogs);
