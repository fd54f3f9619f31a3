#include "link/write_outcome.h"

#include <algorithm>

namespace {

// What a frame's record says about the device.
enum class Held { no, yes, maybe };

Held HeldBy(const FrameRecord& record)
{
    switch (record.result) {
    case FrameResult::ok: return Held::yes;
    // An error reply says the request failed.
    case FrameResult::error:
    case FrameResult::skipped:
    case FrameResult::stopped: return Held::no;
    case FrameResult::checksum: return Held::maybe;
    case FrameResult::usb: return record.sent.empty() ? Held::no : Held::maybe;
    }
    return Held::maybe;
}

struct ImageFrames {
    std::size_t frames = 0;
    std::size_t held = 0;
    std::size_t maybe = 0;

    ImageState state() const
    {
        if (held == frames)
            return ImageState::written;
        return held == 0 && maybe == 0 ? ImageState::untouched : ImageState::mixed;
    }
};

Text BlockLabel(const BlockRecord& block)
{
    return u"«" + block.name + u"» (адрес " + ZeroPadded(block.address, 3) + u")";
}

Text Joined(const std::vector<Text>& labels)
{
    Text text;
    for (const Text& label : labels)
        text += (text.empty() ? u"" : u", ") + label;
    return text;
}

Text Headline(TransferEnd end)
{
    switch (end) {
    case TransferEnd::stopped: return u"Запись остановлена.";
    case TransferEnd::openFailed: return u"Запись не начата.";
    case TransferEnd::nothingLeft:
    case TransferEnd::terminatorSent: return u"Запись выполнена не полностью: часть кадров пропущена.";
    default: return u"Запись прервана.";
    }
}

} // namespace

WriteOutcome DescribeWrite(const Project& project, const FrameSequence& sequence, const TransferRecord& record)
{
    // Image 0 is the structure file; image k > 0 the k-th program image.
    std::vector<std::size_t> imageOfFrame;
    std::vector<ImageFrames> images(1);
    for (FrameView frame = FrameAt(sequence, 0); !frame.isTerminator(); frame = FrameAt(sequence, frame.next())) {
        if (frame.isProgramFrame() && frame.startsImage())
            images.emplace_back();
        const std::size_t image = frame.isProgramFrame() ? images.size() - 1 : 0;
        imageOfFrame.push_back(image);
        ++images[image].frames;
    }
    for (const FrameRecord& frame : record.frames) {
        ImageFrames& image = images.at(imageOfFrame.at(frame.index));
        const Held held = HeldBy(frame);
        image.held += held == Held::yes;
        image.maybe += held == Held::maybe;
    }

    WriteOutcome outcome;
    outcome.end = record.end;
    outcome.complete = std::all_of(images.begin(), images.end(),
                                   [](const ImageFrames& image) { return image.state() == ImageState::written; });
    outcome.structureFile = images[0].state();
    std::size_t next = 1;
    for (const BlockRecord& block : project.blocks) {
        if (block.codeLength == 0 || next == images.size())
            continue;
        const ImageState state = images[next++].state();
        std::vector<Text>& list = state == ImageState::written     ? outcome.writtenBlocks
                                  : state == ImageState::untouched ? outcome.untouchedBlocks
                                                                   : outcome.mixedBlocks;
        list.push_back(BlockLabel(block));
    }
    return outcome;
}

Text WriteOutcomeMessage(const WriteOutcome& outcome)
{
    Text text = Headline(outcome.end);
    if (outcome.structureFile == ImageState::untouched && outcome.writtenBlocks.empty() &&
        outcome.mixedBlocks.empty()) {
        text += u"\nВ устройство ничего не записано: в нём прежняя конфигурация.";
    } else {
        text += u"\nСейчас в устройстве:\n– файл конфигурации ";
        text += outcome.structureFile == ImageState::written ? u"записан полностью"
                : outcome.structureFile == ImageState::untouched ? u"не записан, в устройстве прежний"
                                                                 : u"записан частично: в нём смесь прежнего и нового";
        if (!outcome.writtenBlocks.empty())
            text += u";\n– программы записаны полностью: " + Joined(outcome.writtenBlocks);
        if (!outcome.untouchedBlocks.empty())
            text += u";\n– программы не тронуты, в блоках прежние: " + Joined(outcome.untouchedBlocks);
        if (!outcome.mixedBlocks.empty())
            text += u";\n– программы записаны частично, в блоках теперь смесь прежней и новой программы: " +
                    Joined(outcome.mixedBlocks);
        text += u".";
    }
    return text + u"\nКонфигурацию необходимо записать заново.";
}
