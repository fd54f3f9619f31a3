#include "codegen/program_text.h"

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

bool RemoveSegmentDuplicates(ProgramText& text)
{
    const std::size_t segments = CountStartLines(text);
    for (std::size_t i = 0; i < segments; ++i) {
        const auto segment = FindSegment(text, i);
        if (!segment)
            return false;
        for (std::size_t v = segment->end; v > segment->start; --v) {
            for (std::size_t u = v; u-- > segment->start;) {
                if (text[u] == text[v]) {
                    text.erase(text.begin() + static_cast<std::ptrdiff_t>(v));
                    break;
                }
            }
        }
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
