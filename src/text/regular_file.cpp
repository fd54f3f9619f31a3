/*
 * Checks the type of a file before it is read or replaced, and turns any type other than a regular
 * file into a Russian message naming what it is. Reading stats the path, opens it non-blocking,
 * checks the opened descriptor again and only then makes it blocking. The other functions only
 * stat, and then return or throw.
 */
#include "text/regular_file.h"

#include "text/file_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

std::runtime_error NotRegularFileError(const std::filesystem::path& path, const Text& kind)
{
    return std::runtime_error(ToUtf8(u"Файл " + QuotedPath(path) + u" не прочитан: " + kind + u", а не обычный файл"));
}

} // namespace

std::optional<Text> NotRegularFileKind(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return Text(u"это папка");
    if (S_ISFIFO(mode))
        return Text(u"это именованный канал (FIFO)");
    if (S_ISCHR(mode))
        return Text(u"это символьное устройство");
    if (S_ISBLK(mode))
        return Text(u"это блочное устройство");
    if (S_ISSOCK(mode))
        return Text(u"это сокет");
    return Text(u"это не обычный файл");
}

int OpenRegularFileForReading(const std::filesystem::path& path)
{
    // Looked at before opening: opening a device may do something by itself.
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(path.c_str(), &status) != 0)
        throw FileError(u"открыть файл", path, errno);
    if (const auto kind = NotRegularFileKind(status.st_mode))
        throw NotRegularFileError(path, *kind);
    // Non-blocking, so that a file replaced by a pipe after the look does not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(u"открыть файл", path, errno);
    // The second check is on what was actually opened, since the path may name another file by
    // now. If fstat fails, status still holds the first stat's regular mode, so the default kind
    // is used.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const auto kind = NotRegularFileKind(status.st_mode);
        ::close(fd);
        throw NotRegularFileError(path, kind.value_or(u"это не обычный файл"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor stays non-blocking.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    struct stat status {};
    // Any stat failure gives none, not only a missing file.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

void RefuseToReadUnlessRegularOrMissing(const std::filesystem::path& path)
{
    struct stat status {};
    // A path that stat cannot see passes silently, so a missing file is not an error here.
    if (::stat(path.c_str(), &status) != 0)
        return;
    if (const auto kind = NotRegularFileKind(status.st_mode))
        throw NotRegularFileError(path, *kind);
}

void RefuseUnlessRegularOrMissing(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    if (const auto kind = NotRegularFileKind(status.st_mode))
        throw std::runtime_error(
            ToUtf8(u"Файл " + QuotedPath(path) + u" не записан: " + *kind + u", а не обычный файл"));
}
