/*
 * Writes a transfer log of one JSON object per line: an optional bridge line, then one line per
 * frame record. Lines go to a uniquely named file beside the target, and close renames it into
 * place. whole_ records whether every write, the close and the rename succeeded. If the rename
 * fails, path_ is left naming the temporary file.
 */
#include "link/transfer_log.h"

#include "text/file_error.h"
#include "text/regular_file.h"
#include "text/text_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    // Two upper-case digits per byte with no separator, so {0x0A, 0xFF} gives "0AFF".
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// A JSON string's content: UTF-8 with quotes, backslashes and control
// characters escaped.
std::string JsonEscaped(const std::string& utf8)
{
    std::string text;
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            text += escape;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

std::string TransferLogBridgeLine(const Text& identity)
{
    return "{\"bridge\":\"" + JsonEscaped(ToUtf8(identity)) + "\"}";
}

std::string TransferLogLine(const FrameRecord& record)
{
    char ms[32];
    // The reply time in microseconds is shown as milliseconds with three decimals, so 1234 gives
    // 1.234.
    std::snprintf(ms, sizeof ms, "%.3f", static_cast<double>(record.replyTime.count()) / 1000.0);
    return "{\"index\":" + std::to_string(record.index) + ",\"address\":" + std::to_string(record.address) +
           ",\"sent\":\"" + Hex(record.sent) + "\",\"reply\":\"" + Hex(record.reply) + "\",\"ms\":" + ms +
           ",\"result\":\"" + FrameResultName(record.result) + "\"}";
}

TransferLog::~TransferLog()
{
    close();
}

std::optional<Text> TransferLog::open(const std::filesystem::path& path)
{
    // Any log still open is closed first, which moves it into place under its own name.
    close();
    whole_ = true;
    // A path that exists but is not a regular file is refused. A path that does not exist passes
    // on to be created.
    if (const auto kind = [&path]() -> std::optional<Text> {
            struct stat status {};
            return ::stat(path.c_str(), &status) == 0 ? NotRegularFileKind(status.st_mode) : std::nullopt;
        }()) {
        path_.clear();
        return QuotedPath(path) + u": " + *kind + u", а не обычный файл";
    }
    // Written beside the file and moved into place when closed: an earlier
    // file of that name stays whole until then.
    temporary_ = UniqueTemporaryOf(path, ".writing");
    // O_EXCL makes the open fail rather than reuse a file already at the temporary name.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        path_.clear();
        return QuotedPath(path) + u": " + SystemErrorText(errno);
    }
    path_ = path;
    return std::nullopt;
}

void TransferLog::appendBridge(const Text& identity)
{
    // An empty identity writes no bridge line.
    if (!identity.empty())
        appendLine(TransferLogBridgeLine(identity));
}

void TransferLog::append(const FrameRecord& record)
{
    appendLine(TransferLogLine(record));
}

void TransferLog::appendLine(const std::string& text)
{
    if (fd_ < 0)
        return;
    const std::string line = text + "\n";
    std::size_t done = 0;
    // Partial writes are resumed and EINTR is retried. Any other failure, or a write of nothing,
    // marks the log as not whole and drops the rest of this line, while later lines are still
    // tried.
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole_ = false;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void TransferLog::close()
{
    if (fd_ < 0)
        return;
    if (::close(fd_) != 0)
        whole_ = false;
    fd_ = -1;
    // The rename is attempted even after a failed close, and it replaces any earlier file of that
    // name in one step.
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        whole_ = false;
        path_ = temporary_; // the log is there, under its temporary name
    }
}
