/*
 * Reads a file's lines and tells the sink when they were decoded as UTF-8 without a byte-order
 * mark.
 */
#include "model/text_file_notice.h"

Lines ReadTextLinesNoting(const Path& path, MessageSink& sink, std::size_t maxBytes)
{
    DecodedLines read = ReadTextFile(path, maxBytes);
    if (read.encoding == TextEncoding::utf8WithoutMark)
        sink.information(Utf8WithoutMarkNotice(path));
    return std::move(read.lines);
}
