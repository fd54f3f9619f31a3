// The transfer log: JSON Lines. When the bridge said which device it is, the
// first line is {"bridge": "КЦУ через мост FTDI, серийный номер …"}; then one
// object per frame record in order, with the keys index, address, sent,
// reply, ms and result; sent and reply in upper-case hexadecimal, "" for
// none; ms from the end of the write to the end of the reply. Each line
// reaches the file (its temporary until the log is closed) as soon as its
// frame is done.
#pragma once

#include "link/transfer_record.h"
#include "text/text.h"

#include <filesystem>
#include <optional>
#include <string>

// One record as one JSON object, without the line end.
std::string TransferLogLine(const FrameRecord& record);
// The device written, as one JSON object, without the line end.
std::string TransferLogBridgeLine(const Text& identity);

class TransferLog {
public:
    TransferLog() = default;
    ~TransferLog();
    TransferLog(const TransferLog&) = delete;
    TransferLog& operator=(const TransferLog&) = delete;

    // Starts the log: written to a temporary beside `path` and moved into
    // place by close(), so an earlier file there stays whole until then.
    // Returns the reason when it cannot.
    std::optional<Text> open(const std::filesystem::path& path);
    void append(const FrameRecord& record);
    // Writes the bridge's line; nothing when `identity` is empty.
    void appendBridge(const Text& identity);
    void close();

    // The file opened last; empty when none could be.
    const std::filesystem::path& path() const { return path_; }
    // False once a line could not be written.
    bool whole() const { return whole_; }

private:
    void appendLine(const std::string& text);

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool whole_ = true;
};
