/*
 * Checks that the configuration fingerprint is the CRC-32 of the frame bytes the link sends, as
 * eight uppercase hex digits. It is empty whenever the last generation had errors, a block changed
 * since, or no block was generated.
 */
#include "link/fingerprint.h"

#include "link/frame_sequence.h"
#include "link_projects.h"

#include <gtest/gtest.h>

namespace {

// CRC-32 as the IEEE standard defines it, bit by bit: reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF.
std::uint32_t Crc32BitByBit(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1)));
    }
    return ~crc;
}

TEST(Fingerprint, IsTheCrc32OfTheFramesThatAreSent)
{
    EXPECT_EQ(Crc32Text(std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), u"CBF43926");
    auto project = SampleProject();
    const FrameSequence sequence = BuildFrameSequence(*project);
    const std::uint32_t expected = Crc32BitByBit(sequence.bytes);
    Text hex;
    // Most significant nibble first: shifts 28 down to 0 give exactly eight digits, leading zeros
    // kept.
    for (int shift = 28; shift >= 0; shift -= 4)
        hex.push_back(u"0123456789ABCDEF"[(expected >> shift) & 0xF]);
    EXPECT_EQ(ConfigurationFingerprint(*project), hex);
}

TEST(Fingerprint, EmptyWhenNothingCanBeWritten)
{
    auto project = SampleProject();
    project->lastGeneration->errors = {u"Ошибка!"};
    EXPECT_EQ(ConfigurationFingerprint(*project), u"");
    project = SampleProject();
    project->blocks[0].address = 9; // changed after the generation
    EXPECT_EQ(ConfigurationFingerprint(*project), u"");
    project = SampleProject();
    project->generatedBlocks.clear();
    EXPECT_EQ(ConfigurationFingerprint(*project), u"");
}

} // namespace
