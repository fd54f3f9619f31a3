// What an open or a save does with the traces of a save that did not finish
// (cut off by a crash, a kill or a failure): the save's journal and the
// temporaries of its files. A project folder is only ever read as one whole
// project: the interrupted save completed when every file it names is whole,
// otherwise the earlier project, never a mixture of the two.
#pragma once

#include "model/user_dialogs.h"
#include "persist/folder_operations.h"
#include "text/text_file.h"

#include <map>

enum class FolderAccess {
    repair,   // the window: completes or discards an interrupted save in the folder
    readOnly, // the headless tool: reads what completing would give and changes nothing
};

// The file an open reads for each project file: the file itself, or the
// temporary that completing an interrupted save would move into its place.
class ProjectFileSources {
public:
    ProjectFileSources() = default;
    explicit ProjectFileSources(std::map<Path, Path> temporaries) : temporaries_(std::move(temporaries)) {}
    const Path& operator()(const Path& file) const
    {
        const auto found = temporaries_.find(file);
        return found == temporaries_.end() ? file : found->second;
    }

private:
    std::map<Path, Path> temporaries_;
};

// Brings the folder of project `base` to one whole project: completes an
// interrupted save whose files are all whole, otherwise discards it, and
// removes temporaries that no journal names. Returns what it did, for the
// user (empty when there was nothing to do). Throws when it cannot.
Text RepairProjectFolder(const Path& folder, const Text& base, FolderOperations& operations);

// Before an open: with repair access, repairs the folder (and when that
// fails, reads as readOnly does); with readOnly access, changes nothing and
// names the files to read in their stead. Shows what it found. Throws when
// the folder holds no project it can read whole: a damaged journal, or a
// damaged file of a save that had already begun to replace files.
ProjectFileSources SettleInterruptedSave(const Path& folder, const Text& base, FolderAccess access,
                                         MessageSink& messages,
                                         FolderOperations& operations = SystemFolderOperations());
