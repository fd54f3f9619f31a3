// Program texts: editable lists of instruction lines, and the operations the
// function and block program builders glue them with. A line may carry the
// tentative mark "#" (dropped by StripMarks unless MarkSaveUsed turned it into
// the keep mark "!"). A start line contains "ST"; an STSAV segment runs from
// the last start line before an unmarked SAV line to that line.
#pragma once

#include "text/text.h"

#include <optional>
#include <vector>

using ProgramText = std::vector<Text>;

struct Segment {
    std::size_t start = 0; // line indexes from 0
    std::size_t end = 0;   // the segment's unmarked SAV line
};

bool IsStartLine(TextView line);
bool IsUnmarkedSaveLine(TextView line);

std::size_t CountStartLines(const ProgramText& text);

// Segment number index (from 0); none when the text has no more start lines
// than index, or fewer unmarked SAV lines than index + 1.
std::optional<Segment> FindSegment(const ProgramText& text, std::size_t index);
// Every segment FindSegment finds, in order, in one pass.
std::vector<Segment> FindSegments(const ProgramText& text);

// Removes every line that repeats an earlier line of the same segment. False
// when a segment is missing (fewer unmarked SAV lines than start lines); the
// segments before it are cleaned, the rest of the text is left as it is.
[[nodiscard]] bool RemoveSegmentDuplicates(ProgramText& text);
extern const Text kSegmentFailureMessage; // "Ошибка! Сбой в поиске дубликатов в STSAV блоке"

// True when some line contains "SAV " + name; the first such line, when it is
// a tentative store, becomes a kept one ("#" → "!").
bool MarkSaveUsed(ProgramText& text, const Text& name);

// Drops the tentative lines, unmarks the kept ones.
void StripMarks(ProgramText& text);

// "ST0" before an AND line becomes "ST1", "ST1" before an ORL line "ST0".
void FixStartValues(ProgramText& text);

// Appends source to target: all of it into an empty target, otherwise segment
// by segment, skipping each segment whose saved value target already stores
// and reloading, instead of recomputing, a tentatively saved value that
// target stores. Only as many segments as source has start lines are looked
// at; a missing one is skipped.
void MergeProgram(ProgramText& target, const ProgramText& source);
