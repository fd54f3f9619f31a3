/*
 * Carries out each folder change of a save with POSIX and standard library calls, turning every
 * failure into an exception whose text names the file and the system's reason.
 * SystemFolderOperations hands out one shared instance for the real file system.
 */
#include "persist/folder_operations.h"

#include "text/file_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

void FolderOperations::writeDurably(const Path& file, std::string_view bytes)
{
    WriteFileBytes(file, bytes, true);
}

void FolderOperations::rename(const Path& from, const Path& to)
{
    // The error text names both files, the replaced one and the one that was to take its place.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error(ToUtf8(u"Не удалось заменить файл " + QuotedPath(to) + u" новым " + QuotedPath(from) +
                                        u": " + SystemErrorText(errno)));
}

void FolderOperations::remove(const Path& file)
{
    // ENOENT is accepted so that removing a file already gone, such as a journal, still succeeds.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        throw FileError(u"удалить файл", file, errno);
}

void FolderOperations::syncFolder(const Path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(u"открыть папку", folder, errno);
    // EINVAL: a file system that has nothing to flush for a folder.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        // errno is kept before close, which may overwrite it.
        const int code = errno;
        ::close(fd);
        throw FileError(u"записать на диск папку", folder, code);
    }
    ::close(fd);
}

FolderOperations& SystemFolderOperations()
{
    static FolderOperations operations;
    return operations;
}
