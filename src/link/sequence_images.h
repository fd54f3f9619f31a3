// Which image each frame of a write carries, and whose image it is: image 0
// is the structure file, image k > 0 the k-th program image, which belongs
// to the k-th block record with an image in block-table order (the check
// before a write makes sure of that).
#pragma once

#include "link/frame_sequence.h"
#include "model/project.h"

#include <optional>
#include <vector>

struct SequenceImages {
    std::vector<std::size_t> imageOfFrame; // by frame index
    std::vector<std::size_t> framesOfImage;
    // The block record of each image; none for the structure file.
    std::vector<std::optional<std::size_t>> blockOfImage;
};

SequenceImages ImagesOfSequence(const Project& project, const FrameSequence& sequence);

// «name» (адрес 005)
Text BlockLabel(const BlockRecord& block);
