// The block images a frame sequence carries, read back out of its frames as
// the device will receive them, so that the last check before a write runs
// over the very bytes that go on the wire.
#pragma once

#include "codegen/image_gate.h"
#include "link/frame_sequence.h"

struct FrameImages {
    std::vector<SentImage> images;
    // Why the frames do not carry the project's images one for one (a frame
    // whose checksum is wrong, frames out of order, an image sent to another
    // address); empty when they do.
    Text problem;
};

// The k-th image of the frames belongs to the k-th block record with an
// image, in block-table order, and must go to that block's address.
FrameImages ImagesOfFrames(const FrameSequence& sequence, const Project& project);
