// Opening a saved project.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "persist/interrupted_save.h"
#include "text/text_file.h"

#include <optional>

// Reads every file of the project of `chosenFile` into a new project. A
// missing companion file shows its message and gives nothing; a broken file
// throws with a message that names it. The project in memory is therefore
// only ever replaced by a project read whole.
//
// The traces of an interrupted save are settled first (interrupted_save.h).
// With repair access (the window) the folder is repaired and the tree file
// gets its byte-order mark; with readOnly access (the headless tool) no file
// is changed and the project reads as a repair would leave it.
std::optional<Project> ReadProjectFiles(const Path& chosenFile, MessageSink& dialogs,
                                        FolderAccess access = FolderAccess::repair);

// The command: asks for the file and replaces `project` when the whole
// project was read; otherwise `project` stays as it was. Returns true when
// the project was replaced.
bool OpenProject(Project& project, UserDialogs& dialogs);
bool OpenProjectFile(Project& project, const Path& chosenFile, MessageSink& dialogs,
                     FolderAccess access = FolderAccess::repair);
