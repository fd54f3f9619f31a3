/*
 * Walks the frame sequence once, giving each frame an image number and counting the frames of each
 * image. Each program frame that starts an image opens the next image and ties it to the next
 * block record with code.
 */
#include "link/sequence_images.h"

SequenceImages ImagesOfSequence(const Project& project, const FrameSequence& sequence)
{
    SequenceImages images;
    // Slot 0 is the structure file, with no block.
    images.framesOfImage.push_back(0);
    images.blockOfImage.emplace_back();
    std::size_t block = 0;
    for (FrameView frame = FrameAt(sequence, 0); !frame.isTerminator(); frame = FrameAt(sequence, frame.next())) {
        if (frame.isProgramFrame() && frame.startsImage()) {
            // Blocks with codeLength 0 carry no image and are passed over. When none are left, the
            // image gets no block.
            while (block < project.blocks.size() && project.blocks[block].codeLength == 0)
                ++block;
            images.blockOfImage.push_back(block < project.blocks.size() ? std::optional(block++) : std::nullopt);
            images.framesOfImage.push_back(0);
        }
        // Frames that are not program frames count toward image 0.
        const std::size_t image = frame.isProgramFrame() ? images.framesOfImage.size() - 1 : 0;
        images.imageOfFrame.push_back(image);
        ++images.framesOfImage[image];
    }
    return images;
}

Text BlockLabel(const BlockRecord& block)
{
    return u"«" + block.name + u"» (адрес " + ZeroPadded(block.address, 3) + u")";
}
