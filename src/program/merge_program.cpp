/*
 * Merges the segments of a source program text into a target text. An empty target takes the whole
 * source. A segment whose last line's operand makes MarkSaveUsed return true is skipped, and any
 * other segment is appended line by line. While a segment is appended, marked SAV lines that
 * MarkSaveUsed accepts rewrite the lines already copied.
 */
#include "program/operand_names.h"
#include "program/program_text.h"

#include <algorithm>

namespace {

bool Reads(TextView line)
{
    return Contains(line, u"AND") || Contains(line, u"ORL") || Contains(line, u"RED");
}

bool IsMarked(TextView line)
{
    return line[0] == u'#' || line[0] == u'!';
}

// "#RED A002" → "RED", "SAV O004" → "SAV".
Text MnemonicOf(const Text& line)
{
    // Copy positions count from 1: Copy(line, 2, 3) of "#RED A002" is "RED".
    return line[0] == u'#' ? Copy(line, 2, 3) : Copy(line, 1, 3);
}

void AppendSegment(ProgramText& target, const ProgramText& source, Segment segment)
{
    std::size_t remembered = segment.start;
    target.push_back(source[segment.start]);
    for (std::size_t k = segment.start + 1; k < segment.end; ++k) {
        const Text& line = source[k];
        if (Reads(line)) {
            // Copy from position 5 is the operand after "AND ", "ORL " or "RED ".
            if (line.size() >= 5 && NamesAndOrFunction(TextView(line).substr(4)))
                MarkSaveUsed(target, Copy(line, 5, static_cast<long long>(line.size())));
            target.push_back(line);
        } else if (Contains(line, u"SAV") && IsMarked(line)) {
            // Position 6 skips the mark, the mnemonic and the space: "#SAV X" gives "X".
            const Text saved = Copy(line, 6, static_cast<long long>(line.size()));
            if (MarkSaveUsed(target, saved)) {
                // Drops the copies of source lines remembered + 1 through k - 1: with remembered
                // 10 and k 14, three lines go. The amount is bounded by the target's size.
                const std::size_t dropped = std::min(k - 1 - remembered, target.size());
                target.resize(target.size() - dropped);
                remembered = k - 1;
                // Since k < segment.end, source[k + 1] is at most the segment's last line.
                target.push_back(MnemonicOf(source[k + 1]) + u" " + saved);
            } else {
                target.push_back(line);
            }
        } else {
            target.push_back(line);
        }
    }
    target.push_back(source[segment.end]);
}

} // namespace

void MergeProgram(ProgramText& target, const ProgramText& source)
{
    if (target.empty()) {
        target = source;
        return;
    }
    for (const Segment& segment : FindSegments(source)) {
        const Text& last = source[segment.end];
        // The last line's operand is taken from position 5, as for a reading line.
        if (MarkSaveUsed(target, Copy(last, 5, static_cast<long long>(last.size()))))
            continue;
        AppendSegment(target, source, segment);
    }
}
