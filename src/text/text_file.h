// Text files read as lists of lines and written in the project's encodings.
#pragma once

#include "text/text.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

using Path = std::filesystem::path;
using Lines = std::vector<Text>;

// Bytes to lines: a UTF-8 or UTF-16 byte-order mark selects that encoding,
// otherwise Windows-1251. Lines end at CR LF, a lone CR or a lone LF; a final
// line end adds no empty entry.
Lines DecodeLines(std::string_view bytes);

// Reads a whole file; throws std::runtime_error, naming the file and the
// reason in Russian, when it cannot be read or is larger than maxBytes.
std::string ReadFileBytes(const Path& path, std::size_t maxBytes = 64u << 20);
Lines ReadTextLines(const Path& path, std::size_t maxBytes = 64u << 20);

// Every line, the last included, ended by CR LF; no byte-order mark.
// Throws NotInCodePage for a character Windows-1251 cannot hold.
std::string EncodeCp1251Lines(const Lines& lines);
// UTF-16LE code units, every line ended by CR LF; with FF FE in front when asked.
std::string EncodeUtf16LeLines(const Lines& lines, bool byteOrderMark);

// Creates or replaces the file, and with flushToDisk waits until its bytes
// are on the disk (fsync); throws like ReadFileBytes.
void WriteFileBytes(const Path& path, std::string_view bytes, bool flushToDisk = false);
