// DecodeLines: any bytes give lines without line breaks, never an exception,
// and the lines survive both writers and a second reading.
#include "fuzz_support.h"
#include "persist/tree_file.h"
#include "text/cp1251.h"
#include "text/text_file.h"

#include <cstdint>
#include <string_view>

namespace {

bool StartsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

void CheckDecoded(std::string_view bytes, const Lines& lines)
{
    std::size_t characters = 0;
    for (const Text& line : lines) {
        FUZZ_CHECK(NoLineBreak(line));
        characters += line.size();
    }
    // Every encoding takes at least one byte per character and per line end.
    FUZZ_CHECK(characters + lines.size() <= bytes.size() + 1);

    FUZZ_CHECK(DecodeLines(EncodeUtf16LeLines(lines, true)) == lines);
    // Without its own mark a leading U+FEFF is taken for the mark.
    if (lines.empty() || !lines[0].starts_with(u'\uFEFF'))
        FUZZ_CHECK(DecodeUtf16LeLines(EncodeUtf16LeLines(lines, false)) == lines);
    try {
        const std::string cp1251 = EncodeCp1251Lines(lines);
        // Windows-1251 bytes that happen to be valid UTF-8 beyond ASCII are
        // read as UTF-8, as a file without a mark is.
        if (!StartsWithByteOrderMark(cp1251) && !IsUtf8BeyondAscii(cp1251))
            FUZZ_CHECK(DecodeLines(cp1251) == lines);
    } catch (const NotInCodePage&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Lines lines = DecodeLines(bytes);
    CheckDecoded(bytes, lines);
    if (!StartsWithByteOrderMark(bytes)) {
        // Windows-1251 has one character per byte.
        std::size_t characters = 0;
        for (const Text& line : lines)
            characters += line.size();
        FUZZ_CHECK(characters <= bytes.size());
        const std::size_t breaks = bytes.find_first_of("\r\n") == std::string_view::npos ? 0 : 1;
        FUZZ_CHECK(breaks != 0 || lines.size() == (bytes.empty() ? 0u : 1u));
    }
    const Lines utf16 = DecodeUtf16LeLines(bytes);
    for (const Text& line : utf16)
        FUZZ_CHECK(NoLineBreak(line));
    return 0;
}
