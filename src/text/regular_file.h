// Files the program reads or writes are regular files: a named pipe, a
// device, a socket or a folder is refused at once with a message naming it
// and what it is, and opening never waits on one.
#pragma once

#include "text/text.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>

// "это именованный канал (FIFO)", "это папка", … for a file type other than
// a regular file; nothing for a regular file.
std::optional<Text> NotRegularFileKind(mode_t mode);

// Opens a regular file for reading without blocking on what it is; throws
// std::runtime_error naming the file and the reason (what it is, when it is
// not a regular file). The descriptor is blocking again when returned.
int OpenRegularFileForReading(const std::filesystem::path& path);

// Whether two paths name one file: the device and the inode, not the spelling.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};
// The identity of the file a path names (links followed); none when it is not there.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Throws, naming the file and what it is, when `path` exists and is not a
// regular file: a file to be read, or one to be replaced by one the program writes.
void RefuseToReadUnlessRegularOrMissing(const std::filesystem::path& path);
void RefuseUnlessRegularOrMissing(const std::filesystem::path& path);
