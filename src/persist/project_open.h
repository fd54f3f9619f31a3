// Opening a saved project.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "persist/interrupted_save.h"
#include "text/text_file.h"

#include <optional>

// Reads every file of the project of `chosenFile` into a new project,
// changing no file: an interrupted save (interrupted_save.h) reads as
// completing or discarding it would leave it. A missing companion file shows
// its message and gives nothing; a broken file throws with a message that
// names it. The project in memory is therefore only ever replaced by a
// project read whole.
std::optional<Project> ReadProjectFiles(const Path& chosenFile, MessageSink& messages);

// Opens a project: with repair access (the window) an interrupted save is
// completed or discarded first and, after a whole read, the tree file gets
// its byte-order mark; with readOnly access (the headless tool) it only reads.
// Holds the project's lock (project_lock.h) while it reads: exclusive to
// repair, shared to read (and to read alongside other reads). A save in
// progress is waited for briefly, then reported as such («Проект сейчас
// сохраняется другой программой …») and nothing is read. A read without
// the lock is done again when a save changed the folder meanwhile.
std::optional<Project> OpenProjectFiles(const Path& chosenFile, MessageSink& messages, FolderAccess access);

// The command: asks for the file and replaces `project` when the whole
// project was read; otherwise `project` stays as it was. Returns true when
// the project was replaced.
bool OpenProject(Project& project, UserDialogs& dialogs);
bool OpenProjectFile(Project& project, const Path& chosenFile, MessageSink& messages,
                     FolderAccess access = FolderAccess::repair);
