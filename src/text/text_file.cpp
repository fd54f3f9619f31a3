/*
 * Reads whole files into lines and writes lines back as bytes. Reading goes from ReadTextLines
 * through ReadTextFile to ReadFileBytes, which opens the file through OpenRegularFileForReading.
 * DecodeText then picks the encoding from a byte-order mark or from valid UTF-8, or falls back to
 * Windows-1251, and SplitLines cuts the text at line ends. ReplaceFileBytes writes bytes to a
 * fsynced temporary beside the file and renames it over the target.
 */
#include "text/text_file.h"

#include "text/cp1251.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace {

Text DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 2);
    // A trailing odd byte is dropped, and code units are taken as they are, surrogates unchecked.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return out;
}

Lines SplitLines(TextView text)
{
    Lines lines;
    Text current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(std::move(current));
            current.clear();
            // CR LF counts as one break: "a\r\n\r\nb" gives "a", "", "b".
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    // A final line end adds no entry, so "a\n" gives one line, "\n" gives one empty line and no
    // bytes give no lines.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

// The length of the UTF-8 sequence at the start of `bytes`, 0 when it is not
// one: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // byte(0) is read unchecked: callers pass non-empty bytes whose first byte is 0x80 or above.
    const unsigned char c = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // Narrowing the second byte excludes overlong forms after E0 and F0, surrogates after ED
        // and code points above U+10FFFF after F4.
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

bool IsUtf8BeyondAscii(std::string_view bytes)
{
    bool beyondAscii = false;
    while (!bytes.empty()) {
        // ASCII alone never makes the result true, so pure ASCII goes to Windows-1251, which
        // decodes it the same way.
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes);
        // One bad sequence rejects UTF-8 for the whole file: C0 C1 fails here and is read as
        // Windows-1251, while D0 96 passes.
        if (length == 0)
            return false;
        beyondAscii = true;
        bytes.remove_prefix(length);
    }
    return beyondAscii;
}

DecodedLines DecodeText(std::string_view bytes)
{
    // Marks are tested before content; after a UTF-8 mark the rest is decoded leniently, with
    // invalid bytes becoming U+FFFD.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return {SplitLines(FromUtf8(bytes.substr(3))), TextEncoding::utf8Mark};
    if (bytes.starts_with("\xFF\xFE"))
        return {SplitLines(DecodeUtf16(bytes.substr(2), false)), TextEncoding::utf16LeMark};
    if (bytes.starts_with("\xFE\xFF"))
        return {SplitLines(DecodeUtf16(bytes.substr(2), true)), TextEncoding::utf16BeMark};
    if (IsUtf8BeyondAscii(bytes))
        return {SplitLines(FromUtf8(bytes)), TextEncoding::utf8WithoutMark};
    return {SplitLines(DecodeCp1251(bytes)), TextEncoding::windows1251};
}

Lines DecodeLines(std::string_view bytes)
{
    return DecodeText(bytes).lines;
}

Text Utf8WithoutMarkNotice(const Path& path)
{
    return u"Файл " + QuotedPath(path) +
           u" записан без метки порядка байтов, но целиком в кодировке UTF-8: он прочитан как UTF-8, а не как "
           u"Windows-1251.";
}

std::string ReadFileBytes(const Path& path, std::size_t maxBytes)
{
    const int fd = OpenRegularFileForReading(path);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            throw FileError(u"прочитать файл", path, code);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The limit is checked after each chunk, so a file of exactly maxBytes is accepted and one
        // byte more fails once it is read.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            throw std::runtime_error(ToUtf8(u"Файл " + QuotedPath(path) + u" слишком велик: больше " +
                                            Decimal(static_cast<long long>(maxBytes)) + u" байт"));
        }
    }
    ::close(fd);
    return bytes;
}

DecodedLines ReadTextFile(const Path& path, std::size_t maxBytes)
{
    return DecodeText(ReadFileBytes(path, maxBytes));
}

Lines ReadTextLines(const Path& path, std::size_t maxBytes)
{
    return ReadTextFile(path, maxBytes).lines;
}

std::string EncodeCp1251Lines(const Lines& lines)
{
    std::string out;
    for (const Text& line : lines) {
        // A NotInCodePage from any line escapes with nothing returned; an empty list gives an
        // empty string.
        out += EncodeCp1251(line);
        out += "\r\n";
    }
    return out;
}

std::string EncodeUtf16LeLines(const Lines& lines, bool byteOrderMark)
{
    std::string out;
    if (byteOrderMark)
        out += "\xFF\xFE";
    auto put = [&out](char16_t c) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    };
    for (const Text& line : lines) {
        for (char16_t c : line)
            put(c);
        put(u'\r');
        put(u'\n');
    }
    return out;
}

void WriteFileBytes(const Path& path, std::string_view bytes, bool flushToDisk)
{
    // Non-blocking: a named pipe without a reader must not hang the write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(u"создать файл", path, errno);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode)) {
        ::close(fd);
        RefuseUnlessRegularOrMissing(path);
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped and retries
    // on EINTR.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            throw FileError(u"записать файл", path, code);
        }
        written += static_cast<std::size_t>(n);
    }
    if (flushToDisk && ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        throw FileError(u"записать на диск файл", path, code);
    }
    // A failed close is reported too, as a failed write.
    if (::close(fd) != 0)
        throw FileError(u"записать файл", path, errno);
}

Path UniqueTemporaryOf(const Path& path, std::string_view suffix)
{
    static std::atomic<unsigned> counter{0};
    // The salt is drawn once per process and the counter is atomic, so threads get different
    // names. Example: "a.txt", pid 4242, salt 0x1a2b3c4d, counter 0 and ".writing" give
    // "a.txt.4242-1a2b3c4d-0.writing".
    static const unsigned salt = std::random_device{}();
    char name[64];
    std::snprintf(name, sizeof name, ".%ld-%08x-%u", static_cast<long>(::getpid()), salt, counter++);
    return Path(path.string() + name + std::string(suffix));
}

void ReplaceFileBytes(const Path& path, std::string_view bytes)
{
    // Checked first, so that a folder, pipe or device at the path is reported as what it is before
    // anything is written.
    RefuseUnlessRegularOrMissing(path);
    const Path temporary = UniqueTemporaryOf(path, ".writing");
    try {
        WriteFileBytes(temporary, bytes, true);
        // The temporary lies in the same folder, so rename replaces the target in one step; a
        // symbolic link at the path is itself replaced, not followed.
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
            throw std::runtime_error(
                ToUtf8(u"Не удалось записать файл " + QuotedPath(path) + u": " + SystemErrorText(errno)));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}
