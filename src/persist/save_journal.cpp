/*
 * Writes and reads the save journal as text: a first line naming the format, in version 2 a save
 * line with the save's name, then one file line per file (decimal size, eight hex digits of
 * CRC-32, name), one remove line per file to delete, and a closing end line. ParseSaveJournal
 * accepts either first line and refuses text that is cut off, malformed or followed by more text,
 * so it returns a journal only when it was written whole.
 */
#include "persist/save_journal.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kFirstLine = "mini_Tarvel save journal 2";
constexpr std::string_view kEarlierFirstLine = "mini_Tarvel save journal 1";

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Only text that is wholly a number passes: "12x" or an empty text fails.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "<size> <crc> <name>"
std::optional<SaveJournal::File> ParseFileLine(std::string_view rest)
{
    // Example: "42 0000abcd plan.uul" gives size 42, crc 0xabcd, name "plan.uul". The crc field
    // must be exactly eight characters and the name non-empty; the name is everything after the
    // second blank, so it may hold blanks.
    const std::size_t first = rest.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = rest.find(' ', first + 1);
    if (second == std::string_view::npos || second - first - 1 != 8)
        return std::nullopt;
    SaveJournal::File file;
    if (!ParseNumber(rest.substr(0, first), file.size, 10) || !ParseNumber(rest.substr(first + 1, 8), file.crc, 16) ||
        second + 1 >= rest.size())
        return std::nullopt;
    file.name = FromUtf8(rest.substr(second + 1));
    return file;
}

} // namespace

std::uint32_t Crc32(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // crc32_z with no data gives the initial value, so the result is the zlib CRC-32 of the bytes.
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), data, bytes.size()));
}

SaveJournal::File JournalEntry(const Text& name, std::string_view bytes)
{
    return {name, bytes.size(), Crc32(bytes)};
}

std::string SaveJournalText(const SaveJournal& journal)
{
    // An empty save name writes the version-1 form, which has no save line.
    std::string text = journal.saveName.empty() ? std::string(kEarlierFirstLine) + "\n"
                                                : std::string(kFirstLine) + "\nsave " + ToUtf8(journal.saveName) + "\n";
    for (const SaveJournal::File& file : journal.files) {
        char crc[9];
        // Eight zero-padded hex digits, the width ParseFileLine requires.
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(file.crc));
        text += "file " + std::to_string(file.size) + " " + crc + " " + ToUtf8(file.name) + "\n";
    }
    for (const Text& name : journal.removals)
        text += "remove " + ToUtf8(name) + "\n";
    return text + "end\n";
}

std::optional<SaveJournal> ParseSaveJournal(std::string_view text)
{
    SaveJournal journal;
    bool first = true;
    bool named = false; // version 2: its second line names the save
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut off inside a line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kFirstLine && line != kEarlierFirstLine)
                return std::nullopt;
            first = false;
            named = line == kFirstLine;
        } else if (named) {
            // The save name must be non-empty and hold only lowercase hex digits and "-".
            if (!line.starts_with("save ") || line.size() == 5 ||
                line.find_first_not_of("0123456789abcdef-", 5) != std::string_view::npos)
                return std::nullopt;
            journal.saveName = FromUtf8(line.substr(5));
            named = false;
        } else if (line == "end") {
            // Any text after the end line makes the whole journal invalid.
            return text.empty() ? std::optional(journal) : std::nullopt;
        } else if (line.starts_with("file ")) {
            const auto file = ParseFileLine(line.substr(5));
            if (!file)
                return std::nullopt;
            journal.files.push_back(*file);
        } else if (line.starts_with("remove ") && line.size() > 7) {
            journal.removals.push_back(FromUtf8(line.substr(7)));
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt; // no "end"
}
