#include "text/text_file.h"

#include "text/cp1251.h"
#include "text/file_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

Text DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 2);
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
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

} // namespace

Lines DecodeLines(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return SplitLines(FromUtf8(bytes.substr(3)));
    if (bytes.starts_with("\xFF\xFE"))
        return SplitLines(DecodeUtf16(bytes.substr(2), false));
    if (bytes.starts_with("\xFE\xFF"))
        return SplitLines(DecodeUtf16(bytes.substr(2), true));
    return SplitLines(DecodeCp1251(bytes));
}

std::string ReadFileBytes(const Path& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(u"открыть файл", path, errno);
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
        if (bytes.size() > maxBytes) {
            ::close(fd);
            throw std::runtime_error(ToUtf8(u"Файл " + QuotedPath(path) + u" слишком велик: больше " +
                                            Decimal(static_cast<long long>(maxBytes)) + u" байт"));
        }
    }
    ::close(fd);
    return bytes;
}

Lines ReadTextLines(const Path& path, std::size_t maxBytes)
{
    return DecodeLines(ReadFileBytes(path, maxBytes));
}

std::string EncodeCp1251Lines(const Lines& lines)
{
    std::string out;
    for (const Text& line : lines) {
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(u"создать файл", path, errno);
    std::size_t written = 0;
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
    if (::close(fd) != 0)
        throw FileError(u"записать файл", path, errno);
}
