/*
 * Checks the bytes BuildFrameSequence produces: structure frames carrying the structure file up to
 * ten bytes each to destination 0, then program frames of sixteen data bytes for each block with
 * an image, in table order, then a single zero byte. Each frame is a length byte and a payload of
 * a 0x01 start byte, destination, three target bytes, a data count n, n data bytes and a two-byte
 * CRC, so the payload is n + 8 long. The tests walk frames with FrameAt and next().
 */
#include "link/frame_sequence.h"

#include "link_projects.h"

#include <gtest/gtest.h>

namespace {

// One block to give an image: its slot in project->blocks, the address its frames go to, and its
// length in 16-bit words.
struct BlockImage {
    std::size_t tableIndex;
    std::uint8_t address;
    std::uint16_t codeLength;
};

// length is the payload size, without the leading length byte.
struct FrameHeader {
    std::uint8_t length;
    std::uint8_t destination;
    std::uint8_t target0, target1, target2;
    std::uint8_t n;
    bool operator==(const FrameHeader&) const = default;
};

struct LayoutCase {
    const char* name;
    std::size_t structureSize;
    std::vector<BlockImage> blocks;
    std::vector<FrameHeader> frames;
};

// Payload 24 is 16 data bytes plus 8; for 40 words the five frames take middle bytes 0x02 to 0x06,
// one frame per 8 words.
std::vector<FrameHeader> ProgramFrames(std::uint8_t address, std::initializer_list<std::uint8_t> middleBytes)
{
    std::vector<FrameHeader> frames;
    for (std::uint8_t middle : middleBytes)
        frames.push_back({24, address, 0x50, middle, 0x0F, 16});
    return frames;
}

std::vector<FrameHeader> Join(std::vector<FrameHeader> a, const std::vector<FrameHeader>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<FrameHeader> FullImageFrames()
{
    std::vector<FrameHeader> frames;
    for (unsigned j = 0; j < 57; ++j)
        frames.push_back({24, 9, 0x50, static_cast<std::uint8_t>((0x20 + 16 * j) >> 4), 0x0F, 16});
    return frames;
}

// Structure frames split 14 bytes as 10 + 4 (lengths 18, 12) and 31 as 10 + 10 + 10 + 1, with the
// last target byte counting up by ten; 30 bytes end on a full frame with no empty one after it.
// Program frames number ceil(codeLength / 8), so 50 words give 7.
const std::vector<LayoutCase> kLayouts = {
    {"Structure14", 14, {}, {{18, 0, 0x01, 0x08, 0x00, 10}, {12, 0, 0x01, 0x08, 0x0A, 4}}},
    {"Structure31",
     31,
     {},
     {{18, 0, 0x01, 0x08, 0x00, 10},
      {18, 0, 0x01, 0x08, 0x0A, 10},
      {18, 0, 0x01, 0x08, 0x14, 10},
      {9, 0, 0x01, 0x08, 0x1E, 1}}},
    {"Structure30EndsWithFullFrame",
     30,
     {},
     {{18, 0, 0x01, 0x08, 0x00, 10}, {18, 0, 0x01, 0x08, 0x0A, 10}, {18, 0, 0x01, 0x08, 0x14, 10}}},
    {"CodeLength40", 0, {{3, 7, 40}}, ProgramFrames(7, {0x02, 0x03, 0x04, 0x05, 0x06})},
    {"CodeLength50", 0, {{0, 4, 50}}, ProgramFrames(4, {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})},
    {"CodeLength450", 0, {{110, 9, 450}}, FullImageFrames()},
    {"BlockAtAddressZero", 0, {{0, 0, 10}}, ProgramFrames(0, {0x02, 0x03})},
    {"BlockTableOrderNotAddressOrder",
     14,
     {{1, 8, 10}, {2, 3, 10}},
     Join(Join({{18, 0, 0x01, 0x08, 0x00, 10}, {12, 0, 0x01, 0x08, 0x0A, 4}}, ProgramFrames(8, {0x02, 0x03})),
          ProgramFrames(3, {0x02, 0x03}))},
    {"NothingToSend", 0, {}, {}},
};

class FrameLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayout, HeadersLengthsChecksumsAndTerminator)
{
    const LayoutCase& layout = GetParam();
    auto project = std::make_unique<Project>();
    project->structureFile = PatternBytes(layout.structureSize);
    for (const BlockImage& image : layout.blocks)
        SetImage(project->blocks[image.tableIndex], image.address, image.codeLength, 0x0E00);

    const FrameSequence sequence = BuildFrameSequence(*project);

    EXPECT_EQ(sequence.frameCount, layout.frames.size());
    std::size_t position = 0;
    for (const FrameHeader& expected : layout.frames) {
        const FrameView frame = FrameAt(sequence, position);
        ASSERT_FALSE(frame.isTerminator());
        const auto& p = frame.payload;
        const FrameHeader actual{static_cast<std::uint8_t>(p.size()), p[1], p[2], p[3], p[4], p[5]};
        EXPECT_EQ(actual, expected) << "frame at " << position;
        EXPECT_EQ(p[0], 0x01);
        EXPECT_EQ(p.size(), p[5] + 8u);
        EXPECT_TRUE(FrameCrcHolds(p));
        position = frame.next();
    }
    // After the last expected frame exactly one byte is left, the zero terminator, so no extra
    // frame may follow.
    EXPECT_EQ(position, sequence.total() - 1);
    EXPECT_EQ(sequence.bytes.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FrameLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

std::vector<std::uint8_t> DataOf(const FrameSequence& sequence, std::size_t frameIndex)
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < frameIndex; ++i)
        position = FrameAt(sequence, position).next();
    const auto payload = FrameAt(sequence, position).payload;
    // Skips the six header bytes (start, destination, three target bytes, n) and drops the two CRC
    // bytes.
    return {payload.begin() + 6, payload.end() - 2};
}

TEST(FrameSequence, StructureFramesCarryTheFileInOrder)
{
    auto project = std::make_unique<Project>();
    project->structureFile = PatternBytes(31);
    const FrameSequence sequence = BuildFrameSequence(*project);
    const auto& file = project->structureFile;
    EXPECT_EQ(DataOf(sequence, 0), std::vector<std::uint8_t>(file.begin(), file.begin() + 10));
    EXPECT_EQ(DataOf(sequence, 2), std::vector<std::uint8_t>(file.begin() + 20, file.begin() + 30));
    EXPECT_EQ(DataOf(sequence, 3), std::vector<std::uint8_t>{file[30]});
}

TEST(FrameSequence, EndImageAtAddressFiveByteForByte)
{
    auto project = std::make_unique<Project>();
    BlockRecord& block = project->blocks[0];
    block.address = 5;
    block.codeLength = 10;
    block.codeWords[0] = 0x0E00;
    block.codeWords[9] = 0x1587;
    const FrameSequence sequence = BuildFrameSequence(*project);

    // Length byte, start, destination, target field, n, then 16 data bytes.
    const std::vector<std::uint8_t> first = {24,   0x01, 5, 0x50, 0x02, 0x0F, 16,    //
                                             0x00, 0x0E, 0, 0,    0,    0,    0,  0, //
                                             0,    0,    0, 0,    0,    0,    0,  0};
    const std::vector<std::uint8_t> second = {24, 0x01, 5,    0x50, 0x03, 0x0F, 16,    //
                                              0,  0,    0x87, 0x15, 0,    0,    0,  0, //
                                              0,  0,    0,    0,    0,    0,    0,  0};
    ASSERT_EQ(sequence.total(), 2 * 25 + 1u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sequence.bytes.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), sequence.bytes.begin() + 25));
    EXPECT_TRUE(FrameCrcHolds(FrameAt(sequence, 0).payload));
    EXPECT_TRUE(FrameCrcHolds(FrameAt(sequence, 25).payload));
    // The image's own check word agrees with the CRC the frames use.
    const std::uint8_t group[18] = {0x00, 0x0E};
    EXPECT_EQ(ComputeCrc16(group, sizeof group), 0x1587);
}

TEST(FrameSequence, WordsPastTheImageAreZero)
{
    auto project = std::make_unique<Project>();
    SetImage(project->blocks[0], 1, 50, 0x4321); // words 50 to 449 are not zero in codeWords
    const FrameSequence sequence = BuildFrameSequence(*project);
    // Fifty words make seven frames; the seventh (index 6) holds words 48 to 55, of which only 48
    // and 49 belong to the image, so twelve zero bytes follow their four.
    const std::vector<std::uint8_t> last = DataOf(sequence, 6);
    const std::uint16_t w48 = project->blocks[0].codeWords[48];
    const std::uint16_t w49 = project->blocks[0].codeWords[49];
    std::vector<std::uint8_t> expected(16, 0);
    expected[0] = static_cast<std::uint8_t>(w48 & 0xFF);
    expected[1] = static_cast<std::uint8_t>(w48 >> 8);
    expected[2] = static_cast<std::uint8_t>(w49 & 0xFF);
    expected[3] = static_cast<std::uint8_t>(w49 >> 8);
    EXPECT_EQ(last, expected);
}

TEST(FrameSequence, FullImageLastFrameCarriesWords448And449)
{
    auto project = std::make_unique<Project>();
    SetImage(project->blocks[0], 1, 450, 0x0102);
    const FrameSequence sequence = BuildFrameSequence(*project);
    const std::vector<std::uint8_t> last = DataOf(sequence, 56);
    const std::uint16_t w448 = project->blocks[0].codeWords[448];
    EXPECT_EQ(last[0], w448 & 0xFF);
    EXPECT_EQ(last[1], w448 >> 8);
    EXPECT_EQ(std::vector<std::uint8_t>(last.begin() + 4, last.end()), std::vector<std::uint8_t>(12, 0));
}

TEST(FrameSequence, LargestConfigurationFitsItsOwnBuffer)
{
    auto project = std::make_unique<Project>();
    project->structureFile = PatternBytes(30719);
    for (std::size_t i = 0; i < kBlockTableSize; ++i)
        SetImage(project->blocks[i], static_cast<std::uint8_t>(i + 1), 450, 1);
    const FrameSequence sequence = BuildFrameSequence(*project);
    // 30719 bytes take 3071 full structure frames of 19 bytes and a last one of 9 data bytes
    // taking 18. The expected counts take 111 blocks of 450 words at 57 frames of 25 bytes each,
    // plus the terminator.
    EXPECT_EQ(sequence.frameCount, 3072 + 111 * 57u);
    EXPECT_EQ(sequence.total(), 3071 * 19 + 18 + 111 * 57 * 25 + 1u);
}

TEST(FrameSequence, RefusesAnOversizedStructureFile)
{
    auto project = std::make_unique<Project>();
    // One byte more than the case above is refused with std::length_error.
    project->structureFile = PatternBytes(30720);
    EXPECT_THROW(BuildFrameSequence(*project), std::length_error);
}

} // namespace
