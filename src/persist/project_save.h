// Saving the project as a folder of text files.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "persist/folder_operations.h"
#include "text/text_file.h"

// The folder a save writes into: the chosen file's folder when the file
// exists, otherwise a subfolder named after the base name.
Path SaveFolderFor(const Path& chosenFile);

// Writes every file of the project into `folder`, all or nothing. The texts
// are encoded first; an interrupted earlier save there is completed or
// discarded; every file is written to its temporary and flushed; the journal
// (see save_journal.h) is written and flushed; then the temporaries are moved
// into place (the .uul first), function files of the earlier save numbered beyond the
// current function list removed, and the journal removed. A failure before
// the journal is in place leaves the earlier files as they were; a failure
// after it leaves the journal, and the next open completes the save. Throws
// with a Russian text that names the file and says what the folder holds.
// The whole save holds the project's lock (project_lock.h): while another
// program saves or reads the project, it waits briefly, then throws naming
// who holds it, having changed nothing. Returns the notice to show when the
// folder gives no locks (empty otherwise).
Text SaveProjectFiles(const Project& project, const Path& folder, const Text& base);
Text SaveProjectFiles(const Project& project, const Path& folder, const Text& base, FolderOperations& operations);

// The refusal to save what an import stopped part-way left.
extern const Text kIncompleteProjectNotSavedMessage;

// The command: asks for the file, then saves. A new file name whose
// subfolder holds a project already saves only when the user agrees to
// replace it. Returns the .uul written.
std::optional<Path> SaveProject(const Project& project, UserDialogs& dialogs);
// Saves onto the project's own file (the one it was opened from or last
// saved to), into that file's folder, without asking. Returns the .uul written.
std::optional<Path> SaveProjectInPlace(const Project& project, const Path& projectFile, MessageSink& messages);

// Where the files of a save went, for the window's status line.
Text SavedProjectStatus(const Path& uulFile);
