#include "codegen/program_text.h"

#include <unordered_set>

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

// Keeps the first occurrence of every line of text[start..end]; returns the
// position of the segment's last line afterwards.
std::size_t KeepFirstOccurrences(ProgramText& text, std::size_t start, std::size_t end)
{
    std::unordered_set<TextView> seen;
    std::size_t kept = start;
    for (std::size_t read = start; read <= end; ++read) {
        if (seen.contains(TextView(text[read])))
            continue;
        if (kept != read)
            text[kept] = std::move(text[read]);
        seen.insert(TextView(text[kept])); // kept lines stay where they are from now on
        ++kept;
    }
    text.erase(text.begin() + static_cast<std::ptrdiff_t>(kept), text.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    return kept - 1;
}

} // namespace

// Segment by segment as FindSegment would find each one in the text as it
// stands, but in one pass: the cleaning of a segment changes only its own
// lines after its start line, so the scan for the next segment goes on
// behind it, with the stores of the cleaned lines counted again.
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

bool RemoveSegmentDuplicates(ProgramText& text)
{
    const std::size_t segments = CountStartLines(text);
    std::size_t start = 0;
    std::size_t saves = 0;
    std::size_t position = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        for (;; ++position) {
            if (position == text.size())
                return false;
            if (IsStartLine(text[position]))
                start = position;
            else if (IsUnmarkedSaveLine(text[position]) && saves++ == i)
                break;
        }
        // The lines seen so far include this segment's end; recount from its start.
        for (std::size_t p = start; p <= position; ++p)
            if (!IsStartLine(text[p]) && IsUnmarkedSaveLine(text[p]))
                --saves;
        position = KeepFirstOccurrences(text, start, position);
        for (std::size_t p = start; p <= position; ++p)
            if (!IsStartLine(text[p]) && IsUnmarkedSaveLine(text[p]))
                ++saves;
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
