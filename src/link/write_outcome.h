// What the device holds after a write, read off the transfer's record: the
// structure file and each block's image written completely, left untouched,
// or written in part (a mixture of old and new).
#pragma once

#include "link/frame_sequence.h"
#include "link/transfer_record.h"
#include "model/project.h"

#include <vector>

enum class ImageState {
    written,   // every frame acknowledged
    untouched, // no frame reached the device, or the device refused them
    mixed,     // some frames reached the device (or may have): old and new together
};

struct WriteOutcome {
    TransferEnd end = TransferEnd::nothingToSend;
    // Every frame acknowledged.
    bool complete = false;
    ImageState structureFile = ImageState::untouched;
    // Blocks with an image in the write, as «name» (адрес 005), in block-table order.
    std::vector<Text> writtenBlocks;
    std::vector<Text> untouchedBlocks;
    std::vector<Text> mixedBlocks;
    // Which device was written, as the bridge said at open («КЦУ через мост
    // FTDI, серийный номер …»); empty when it could not tell.
    Text bridge;
};

// The k-th program image of the sequence is the k-th block record with an
// image, in block-table order, as the check before a write makes sure.
WriteOutcome DescribeWrite(const Project& project, const FrameSequence& sequence, const TransferRecord& record);

// For a write that is not complete: why it ended, what the device holds now,
// and that the configuration must be written again.
Text WriteOutcomeMessage(const WriteOutcome& outcome);
