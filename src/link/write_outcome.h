// What the device holds after a write, read off the transfer's record: the
// structure file and each block's image written completely, left untouched,
// written in part (a mixture of old and new), perhaps written in part (sent
// but not acknowledged), or skipped by the user after the device refused it.
#pragma once

#include "link/frame_sequence.h"
#include "link/transfer_record.h"
#include "model/project.h"

#include <vector>

enum class ImageState {
    written,   // every frame acknowledged
    untouched, // no frame reached the device, or the device refused them
    mixed,     // some frames certainly reached the device and others certainly not: old and new together
    maybePart, // frames were sent without an answer: the image may be written in part, whole, or not at all
};

struct WriteOutcome {
    TransferEnd end = TransferEnd::nothingToSend;
    // Every frame acknowledged.
    bool complete = false;
    // No frame of this write went out.
    bool nothingSent = true;
    ImageState structureFile = ImageState::untouched;
    // The user chose to skip the rest of the structure file after the device refused a frame of it.
    bool structureFileSkipped = false;
    // Blocks with an image in the write, as «name» (адрес 005), in block-table order.
    std::vector<Text> writtenBlocks;
    std::vector<Text> untouchedBlocks;
    std::vector<Text> mixedBlocks;
    std::vector<Text> maybePartBlocks;
    // Blocks skipped after a refused frame, each with what it now holds:
    // «name» (адрес 005) — в блоке прежняя программа.
    std::vector<Text> skippedBlocks;
    // Which device was written, as the bridge said at open («КЦУ через мост
    // FTDI, серийный номер …»); empty when it could not tell.
    Text bridge;
};

WriteOutcome DescribeWrite(const Project& project, const FrameSequence& sequence, const TransferRecord& record);

// For a write that is not complete: why it ended, what the device holds now,
// and that the configuration must be written again.
Text WriteOutcomeMessage(const WriteOutcome& outcome);
