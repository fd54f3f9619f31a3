// Text files read as lists of lines and written in the project's encodings.
#pragma once

#include "text/text.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

using Path = std::filesystem::path;
using Lines = std::vector<Text>;

enum class TextEncoding { windows1251, utf8Mark, utf8WithoutMark, utf16LeMark, utf16BeMark };

struct DecodedLines {
    Lines lines;
    TextEncoding encoding = TextEncoding::windows1251;
};

// Bytes to lines: a UTF-8 or UTF-16 byte-order mark selects that encoding;
// without one, bytes that are valid UTF-8 and hold a character beyond ASCII
// are UTF-8 (Windows-1251 Cyrillic practically never is), all others
// Windows-1251. Lines end at CR LF, a lone CR or a lone LF; a final line end
// adds no empty entry.
DecodedLines DecodeText(std::string_view bytes);
Lines DecodeLines(std::string_view bytes);
// Valid UTF-8 holding at least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes);

// Reads a whole regular file (regular_file.h); throws std::runtime_error,
// naming the file and the reason in Russian, when it cannot be read or is
// larger than maxBytes.
std::string ReadFileBytes(const Path& path, std::size_t maxBytes = 64u << 20);
DecodedLines ReadTextFile(const Path& path, std::size_t maxBytes = 64u << 20);
Lines ReadTextLines(const Path& path, std::size_t maxBytes = 64u << 20);
// The notice that a file without a byte-order mark was read as UTF-8.
Text Utf8WithoutMarkNotice(const Path& path);

// Every line, the last included, ended by CR LF; no byte-order mark.
// Throws NotInCodePage for a character Windows-1251 cannot hold.
std::string EncodeCp1251Lines(const Lines& lines);
// UTF-16LE code units, every line ended by CR LF; with FF FE in front when asked.
std::string EncodeUtf16LeLines(const Lines& lines, bool byteOrderMark);

// Creates or replaces the file, and with flushToDisk waits until its bytes
// are on the disk (fsync); throws like ReadFileBytes.
void WriteFileBytes(const Path& path, std::string_view bytes, bool flushToDisk = false);

// A file beside `path` that no other writer uses: path + "." + a name of
// this process and a counter + suffix.
Path UniqueTemporaryOf(const Path& path, std::string_view suffix);
// Writes the bytes to a temporary beside the file and moves it into place,
// so that a failed write leaves the earlier file (or none), never a
// truncated one. Refuses a path that names something other than a regular file.
void ReplaceFileBytes(const Path& path, std::string_view bytes);
