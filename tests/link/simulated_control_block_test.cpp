/*
 * Checks the simulated control block that stands in for the device in the link tests. Bytes go in
 * through receive, which finds the start of a frame, gathers frames split over several calls and
 * checks each frame's checksum. It then stores the data in structure or program memory and returns
 * the reply bytes. Frames are built with BuildFrameSequence from small projects, so the simulator
 * reads exactly what a real write sends. The results are read back through structureMemory,
 * programMemory, programWords and framesReceived.
 */
#include "support/simulated_control_block.h"

#include "link_projects.h"

#include <gtest/gtest.h>

namespace {

// Builds a reply the simulator should give: status and code, then the checksum word's low byte and
// high byte in that order.
std::vector<std::uint8_t> Reply(std::uint8_t status, std::uint8_t code)
{
    std::vector<std::uint8_t> reply{status, code};
    const std::uint16_t checkWord = ComputeCrc16(reply.data(), 2);
    reply.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    return reply;
}

// Copies the payload out so it outlives the sequence, which the callers build as a temporary.
std::vector<std::uint8_t> FirstFramePayload(const FrameSequence& sequence)
{
    const auto payload = FrameAt(sequence, 0).payload;
    return {payload.begin(), payload.end()};
}

FrameSequence OneStructureFrame()
{
    auto project = std::make_unique<Project>();
    // Three bytes fit in one frame, so the sequence holds a single structure frame before its
    // terminator.
    project->structureFile = {0x11, 0x22, 0x33};
    return BuildFrameSequence(*project);
}

TEST(SimulatedControlBlock, StoresAGoodFrameAndAcknowledges)
{
    SimulatedControlBlock block;
    const auto frame = FirstFramePayload(OneStructureFrame());
    EXPECT_EQ(block.receive(frame.data(), frame.size()), Reply(0x00, 0));
    // The structure file is stored byte by byte from address 0x0800 upward.
    const std::map<std::uint16_t, std::uint8_t> stored = {{0x0800, 0x11}, {0x0801, 0x22}, {0x0802, 0x33}};
    EXPECT_EQ(block.structureMemory(), stored);
}

TEST(SimulatedControlBlock, ABadFrameChecksumIsALinkErrorAndStoresNothing)
{
    SimulatedControlBlock block;
    auto frame = FirstFramePayload(OneStructureFrame());
    // Flipping one bit of the last checksum byte is enough to make the frame fail its check.
    frame.back() ^= 0x01;
    // Status 0x80 with code 3 is the error reply for a bad checksum. The bad frame leaves memory
    // untouched.
    EXPECT_EQ(block.receive(frame.data(), frame.size()), Reply(0x80, 3));
    EXPECT_TRUE(block.structureMemory().empty());
}

TEST(SimulatedControlBlock, FindsTheStartOfAFrameAfterNoise)
{
    SimulatedControlBlock block;
    // Leading bytes that don't begin a frame are skipped rather than refused, and exactly one
    // frame is counted.
    std::vector<std::uint8_t> bytes = {0x00, 0x7F, 0xFE};
    const auto frame = FirstFramePayload(OneStructureFrame());
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    EXPECT_EQ(block.receive(bytes.data(), bytes.size()), Reply(0x00, 0));
    EXPECT_EQ(block.framesReceived(), 1u);
}

TEST(SimulatedControlBlock, FrameSplitAcrossReadsIsOneFrame)
{
    SimulatedControlBlock block;
    const auto frame = FirstFramePayload(OneStructureFrame());
    // The first 4 bytes are not yet a whole frame: there is no reply, and the bytes are kept for
    // the next call.
    EXPECT_TRUE(block.receive(frame.data(), 4).empty());
    EXPECT_EQ(block.receive(frame.data() + 4, frame.size() - 4), Reply(0x00, 0));
}

TEST(SimulatedControlBlock, AnUnknownTargetAreaIsAFormatError)
{
    SimulatedControlBlock block;
    // A hand-made frame with a valid checksum appended. Its area is one the simulator does not
    // know, which gives status 0x80 with code 2, a format error.
    std::vector<std::uint8_t> frame = {0x01, 0x00, 0x33, 0x08, 0x00, 0x01, 0xAA};
    const std::uint16_t checkWord = ComputeCrc16(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(checkWord & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(checkWord >> 8));
    EXPECT_EQ(block.receive(frame.data(), frame.size()), Reply(0x80, 2));
}

TEST(SimulatedControlBlock, ProgramFramesGoToTheAreaOfTheirDestination)
{
    auto project = std::make_unique<Project>();
    // Ten words at address 6, each word being the seed plus 0x0101 times its index.
    SetImage(project->blocks[0], 6, 10, 0xA0B0);
    const FrameSequence sequence = BuildFrameSequence(*project);
    SimulatedControlBlock block;
    // Walks frame by frame through next() until the terminator, feeding each payload in order as a
    // transfer would, though replies are ignored.
    for (std::size_t position = 0; !FrameAt(sequence, position).isTerminator();
         position = FrameAt(sequence, position).next()) {
        const auto payload = FrameAt(sequence, position).payload;
        block.receive(payload.data(), payload.size());
    }
    EXPECT_TRUE(block.programMemory(5).empty());
    // Ten words are padded to 16, the next multiple of 8, and 16 words take 32 bytes.
    EXPECT_EQ(block.programMemory(6).size(), 32u);
    EXPECT_EQ(block.programWords(6, 1).front(), 0xA0B0);
    EXPECT_EQ(block.programWords(6, 10).back(), project->blocks[0].codeWords[9]);
    // Word 17 lies past the 16 stored, so the last entry of programWords is empty rather than a
    // value.
    EXPECT_EQ(block.programWords(6, 17).back(), std::nullopt);
}

} // namespace
