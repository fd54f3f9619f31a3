/*
 * Checks SkipBlockFrames, which is given a refused frame and the position after it and returns the
 * position where sending goes on, or nothing when no frame is left. A small sequence holds a
 * structure file and three blocks, two of which share an address. PositionOf turns a frame's
 * ordinal into the position FrameAt expects by following next() from the start. Each case names a
 * refused frame and the frame the transfer should resume at.
 */
#include "link/transfer.h"

#include "link_projects.h"

#include <gtest/gtest.h>

namespace {

// Frames 0-1: structure file; 2-3: block at address 0; 4-5: block at address
// 3; 6-7: another block at address 3; then the terminator.
FrameSequence SkipSequence()
{
    auto project = std::make_unique<Project>();
    // 20 bytes of structure file take two frames, and each 10-word image below takes two more.
    project->structureFile = PatternBytes(20);
    SetImage(project->blocks[0], 0, 10, 1);
    SetImage(project->blocks[1], 3, 10, 2);
    SetImage(project->blocks[2], 3, 10, 3);
    return BuildFrameSequence(*project);
}

// Positions are not ordinals: frame 2, for example, is reached by calling next() twice from
// position 0.
std::size_t PositionOf(const FrameSequence& sequence, std::size_t frameIndex)
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < frameIndex; ++i)
        position = FrameAt(sequence, position).next();
    return position;
}

struct SkipCase {
    const char* name;
    std::size_t failedFrame;
    std::optional<std::size_t> resumeFrame; // none: nothing left
};

class SkipBlock : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipBlock, ResumesAfterTheImageOfTheFailedFrame)
{
    const FrameSequence sequence = SkipSequence();
    const SkipCase& c = GetParam();
    const FrameView failed = FrameAt(sequence, PositionOf(sequence, c.failedFrame));
    // The search starts at the refused frame's successor, so the failed frame itself is never
    // counted as skipped.
    const std::optional<std::size_t> next = SkipBlockFrames(sequence, failed.next(), failed);
    if (c.resumeFrame)
        EXPECT_EQ(next, PositionOf(sequence, *c.resumeFrame));
    else
        EXPECT_EQ(next, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipBlock,
                         testing::Values(SkipCase{"RestOfTheStructureFile", 0, 2},
                                         // The block at address 0 shares destination 0 with the structure frames.
                                         SkipCase{"LastStructureFrameKeepsTheBlockAtAddressZero", 1, 2},
                                         SkipCase{"RestOfTheBlockAtAddressZero", 2, 4},
                                         SkipCase{"BlocksWithTheSameAddressStayApart", 4, 6},
                                         SkipCase{"LastFrameOfABlockSkipsNothing", 5, 6},
                                         SkipCase{"RestOfTheLastBlockLeavesNothing", 6, std::nullopt},
                                         SkipCase{"LastFrameLeavesNothing", 7, std::nullopt}),
                         [](const testing::TestParamInfo<SkipCase>& param) { return param.param.name; });

} // namespace
