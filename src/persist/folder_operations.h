// The changes a save makes to a project folder, one call each, so that a
// test can make any one of them fail. Every call throws std::runtime_error
// with a Russian text that names the file and the reason.
#pragma once

#include "text/text_file.h"

#include <string_view>

class FolderOperations {
public:
    virtual ~FolderOperations() = default;

    // Creates or replaces the file and waits until its bytes are on the disk.
    virtual void writeDurably(const Path& file, std::string_view bytes);
    // Puts `from` in the place of `to` in one step.
    virtual void rename(const Path& from, const Path& to);
    // Removes the file; a file that is not there is no error.
    virtual void remove(const Path& file);
    // Waits until the folder's names (created, renamed, removed) are on the disk.
    virtual void syncFolder(const Path& folder);
};

// The operations on the real file system.
FolderOperations& SystemFolderOperations();
