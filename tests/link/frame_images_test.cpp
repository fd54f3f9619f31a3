// The images read back out of the frames are the images the blocks hold,
// each with its block, and frames that do not carry them are refused.
#include "link/frame_images.h"

#include "link_projects.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameImages, EveryImageComesBackWithItsBlock)
{
    auto project = SampleProject();
    const FrameImages carried = ImagesOfFrames(BuildFrameSequence(*project), *project);
    ASSERT_TRUE(carried.problem.empty()) << ToUtf8(carried.problem);
    ASSERT_EQ(carried.images.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const BlockRecord& block = project->blocks[i];
        const std::vector<std::uint16_t>& words = carried.images[i].words;
        EXPECT_EQ(carried.images[i].blockIndex, i);
        ASSERT_EQ(words.size(), (block.codeLength + 7u) / 8 * 8); // whole frames, zeros past the image
        for (std::size_t k = 0; k < words.size(); ++k)
            EXPECT_EQ(words[k], k < block.codeLength ? block.codeWords[k] : 0) << i << " " << k;
    }
}

TEST(FrameImages, FramesThatDoNotCarryTheImagesAreRefused)
{
    auto project = SampleProject();
    FrameSequence sequence = BuildFrameSequence(*project);
    FrameSequence corrupt = sequence;
    corrupt.bytes[FrameAt(sequence, FrameAt(sequence, 0).next()).position + 8] ^= 0x40; // frame 2, a data byte
    EXPECT_EQ(ImagesOfFrames(corrupt, *project).problem, u"кадр 2: неверная контрольная сумма");

    project->blocks[1].address = 7; // the frames still go to address 2
    EXPECT_EQ(ImagesOfFrames(sequence, *project).problem, u"образ блока «КРЛ» не отправляется на его адрес");

    project = SampleProject();
    project->blocks[1].codeLength = 0; // frames for an image no block holds
    EXPECT_EQ(ImagesOfFrames(sequence, *project).problem, u"кадры несут образ, которого нет ни у одного блока");
}

} // namespace
