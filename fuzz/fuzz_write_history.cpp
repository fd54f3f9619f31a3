// The history of writes, a file beside the project that anything may have
// changed: any bytes read as records and warnings, never an exception, one
// warning for each line that is neither empty nor a record, and every record
// read written again as the same line.
#include "fuzz_support.h"
#include "review/write_history.h"
#include "text/text_file.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = EmptyScratchFolder("write_history") / "p.writes.jsonl";
    WriteFileBytes(file, bytes);
    const WriteHistory history = ReadWriteHistory(file);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines += !line.empty();
        start = end + 1;
    }
    FUZZ_CHECK(history.records.size() + history.warnings.size() == lines);
    for (const WriteRecord& record : history.records)
        FUZZ_CHECK(ParseWriteRecordLine(WriteRecordLine(record)) == record);
    return 0;
}
