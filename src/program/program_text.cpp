#include "program/program_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>

const Text kSegmentFailureMessage = u"Ошибка! Сбой в поиске дубликатов в STSAV блоке";

bool IsStartLine(TextView line)
{
    return Contains(line, u"ST");
}

bool IsUnmarkedSaveLine(TextView line)
{
    return Contains(line, u"SAV") && !line.empty() && line[0] != u'#' && line[0] != u'!';
}

std::size_t CountStartLines(const ProgramText& text)
{
    std::size_t count = 0;
    for (const Text& line : text)
        if (IsStartLine(line))
            ++count;
    return count;
}

std::optional<Segment> FindSegment(const ProgramText& text, std::size_t index)
{
    if (index >= CountStartLines(text))
        return std::nullopt;
    std::size_t start = 0;
    std::size_t saves = 0;
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (IsStartLine(text[position])) {
            start = position;
        } else if (IsUnmarkedSaveLine(text[position])) {
            if (saves == index)
                return Segment{start, position};
            ++saves;
        }
    }
    return std::nullopt;
}

namespace {

std::uint64_t LineHash(TextView line)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char16_t c : line)
        hash = (hash ^ c) * 0x100000001B3ULL;
    return hash;
}

// What the segment search sees of a line.
enum class LineKind : std::uint8_t { start, unmarkedSave, other };

LineKind KindOf(TextView line)
{
    if (IsStartLine(line))
        return LineKind::start;
    return IsUnmarkedSaveLine(line) ? LineKind::unmarkedSave : LineKind::other;
}

// Keeps the first occurrence of every line of text[start..end], and the kinds
// of the kept lines with them; returns the position of the segment's last
// line afterwards.
std::size_t KeepFirstOccurrences(ProgramText& text, std::vector<LineKind>& kinds, std::size_t start, std::size_t end)
{
    constexpr std::size_t kFree = ~std::size_t{0};
    const std::size_t mask = std::bit_ceil(2 * (end - start + 1)) - 1;
    std::vector<std::size_t> kept(mask + 1, kFree); // open addressing: positions of the kept lines
    std::size_t next = start;
    for (std::size_t read = start; read <= end; ++read) {
        const TextView line = text[read];
        std::size_t slot = LineHash(line) & mask;
        while (kept[slot] != kFree && text[kept[slot]] != line)
            slot = (slot + 1) & mask;
        if (kept[slot] != kFree)
            continue;
        if (next != read) {
            text[next] = std::move(text[read]);
            kinds[next] = kinds[read];
        }
        kept[slot] = next; // kept lines stay where they are from now on
        ++next;
    }
    const auto first = static_cast<std::ptrdiff_t>(next);
    const auto last = static_cast<std::ptrdiff_t>(end) + 1;
    text.erase(text.begin() + first, text.begin() + last);
    kinds.erase(kinds.begin() + first, kinds.begin() + last);
    return next - 1;
}

} // namespace

std::vector<Segment> FindSegments(const ProgramText& text)
{
    const std::size_t starts = CountStartLines(text);
    std::vector<Segment> segments;
    std::size_t start = 0;
    for (std::size_t position = 0; position < text.size() && segments.size() < starts; ++position) {
        if (IsStartLine(text[position]))
            start = position;
        else if (IsUnmarkedSaveLine(text[position]))
            segments.push_back({start, position});
    }
    return segments;
}

// Segment by segment as FindSegment would find each one in the text as it
// stands, but in one pass: the cleaning of a segment changes only its own
// lines after its start line, so the scan for the next segment goes on
// behind it, with the stores of the cleaned lines counted again.
bool RemoveSegmentDuplicates(ProgramText& text)
{
    std::vector<LineKind> kinds(text.size());
    std::transform(text.begin(), text.end(), kinds.begin(), [](const Text& line) { return KindOf(line); });
    const auto segments = static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), LineKind::start));
    std::size_t start = 0;
    std::size_t saves = 0;
    std::size_t position = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        for (;; ++position) {
            if (position == text.size())
                return false;
            if (kinds[position] == LineKind::start)
                start = position;
            else if (kinds[position] == LineKind::unmarkedSave && saves++ == i)
                break;
        }
        // The lines seen so far include this segment's end; recount from its start.
        saves -= static_cast<std::size_t>(std::count(kinds.begin() + static_cast<std::ptrdiff_t>(start),
                                                     kinds.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                                     LineKind::unmarkedSave));
        position = KeepFirstOccurrences(text, kinds, start, position);
        saves += static_cast<std::size_t>(std::count(kinds.begin() + static_cast<std::ptrdiff_t>(start),
                                                     kinds.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                                     LineKind::unmarkedSave));
        ++position;
    }
    return true;
}

bool MarkSaveUsed(ProgramText& text, const Text& name)
{
    const Text store = u"SAV " + name;
    for (Text& line : text) {
        if (!Contains(line, store))
            continue;
        if (line[0] == u'#')
            line[0] = u'!';
        return true;
    }
    return false;
}

void StripMarks(ProgramText& text)
{
    std::erase_if(text, [](const Text& line) { return !line.empty() && line[0] == u'#'; });
    for (Text& line : text)
        if (!line.empty() && line[0] == u'!')
            line.erase(0, 1);
}

void FixStartValues(ProgramText& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const TextView next = TextView(text[i + 1]).substr(0, 3);
        if (text[i] == u"ST0" && next == u"AND")
            text[i] = u"ST1";
        else if (text[i] == u"ST1" && next == u"ORL")
            text[i] = u"ST0";
    }
}
