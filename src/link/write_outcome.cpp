/*
 * Turns a transfer's record into what the device now holds, and then into the message shown for an
 * incomplete write. DescribeWrite maps each recorded frame to its image through ImagesOfSequence.
 * It counts, per image, the frames that are certainly held and those that are perhaps held, marks
 * images skipped by the user, and reduces each count to an ImageState. Image 0 is the structure
 * file; later images belong to blocks. WriteOutcomeMessage reads only that outcome.
 */
#include "link/write_outcome.h"

#include "link/sequence_images.h"

#include <algorithm>

namespace {

// What a frame's record says about the device.
enum class Held { no, yes, maybe };

// An acknowledged frame is held; an error reply, a skipped frame or a stopped frame is not; a
// checksum result leaves it open. A USB failure counts as not held when nothing of the frame went
// out, and as perhaps held once bytes were sent.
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

// Counts for one image: frames is its size in the sequence, held and maybe come from the record,
// and every other frame, recorded or not, counts as not held.
struct ImageFrames {
    std::size_t frames = 0;
    std::size_t held = 0;
    std::size_t maybe = 0;
    bool skipped = false;

    // With 4 frames: 4 held gives written; none held and none maybe gives untouched; 2 held and 1
    // maybe leaves 1 not held, so mixed; 3 held and 1 maybe, or 0 held and 2 maybe, gives
    // maybePart. An image of 0 frames counts as written.
    ImageState state() const
    {
        const std::size_t notHeld = frames - held - maybe;
        if (held == frames)
            return ImageState::written;
        if (held == 0 && maybe == 0)
            return ImageState::untouched;
        return held > 0 && notHeld > 0 ? ImageState::mixed : ImageState::maybePart;
    }
};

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

Text StructureFileState(const WriteOutcome& outcome)
{
    // A skipped structure file reads as the old one only when untouched; any other state is
    // reported as a mixture.
    if (outcome.structureFileSkipped)
        return outcome.structureFile == ImageState::untouched
                   ? u"пропущен после отказа КЦУ, в устройстве прежний"
                   : u"пропущен после отказа КЦУ, записан частично: в нём смесь прежнего и нового";
    switch (outcome.structureFile) {
    case ImageState::written: return u"записан полностью";
    case ImageState::untouched: return u"не записан, в устройстве прежний";
    case ImageState::mixed: return u"записан частично: в нём смесь прежнего и нового";
    case ImageState::maybePart: break;
    }
    return u"может быть записан частично: кадры отправлены, но подтверждены не все";
}

} // namespace

WriteOutcome DescribeWrite(const Project& project, const FrameSequence& sequence, const TransferRecord& record)
{
    const SequenceImages sequenceImages = ImagesOfSequence(project, sequence);
    std::vector<ImageFrames> images(sequenceImages.framesOfImage.size());
    for (std::size_t image = 0; image < images.size(); ++image)
        images[image].frames = sequenceImages.framesOfImage[image];
    WriteOutcome outcome;
    for (const FrameRecord& frame : record.frames) {
        ImageFrames& image = images.at(sequenceImages.imageOfFrame.at(frame.index));
        const Held held = HeldBy(frame);
        image.held += held == Held::yes;
        image.maybe += held == Held::maybe;
        // nothingSent starts true and stays so only while every recorded frame sent nothing; a
        // record with no frames keeps it true.
        outcome.nothingSent = outcome.nothingSent && frame.sent.empty();
    }
    // skippedAfter lists frame indexes; each one marks the image its frame belongs to.
    for (const std::size_t refused : record.skippedAfter)
        images.at(sequenceImages.imageOfFrame.at(refused)).skipped = true;

    outcome.end = record.end;
    // complete needs every image written, the structure file included; an image with no frames
    // counts as written.
    outcome.complete = std::all_of(images.begin(), images.end(),
                                   [](const ImageFrames& image) { return image.state() == ImageState::written; });
    outcome.structureFile = images[0].state();
    outcome.structureFileSkipped = images[0].skipped;
    // Images without a block are left out of every list. The skipped test comes first, so a
    // skipped block appears only in skippedBlocks, with a suffix saying whether its old program
    // survived.
    for (std::size_t image = 1; image < images.size(); ++image) {
        if (!sequenceImages.blockOfImage[image])
            continue;
        const Text label = BlockLabel(project.blocks[*sequenceImages.blockOfImage[image]]);
        const ImageState state = images[image].state();
        if (images[image].skipped)
            outcome.skippedBlocks.push_back(label + (state == ImageState::untouched
                                                         ? u" — в блоке прежняя программа"
                                                         : u" — в блоке смесь прежней и новой программы"));
        else if (state == ImageState::written)
            outcome.writtenBlocks.push_back(label);
        else if (state == ImageState::untouched)
            outcome.untouchedBlocks.push_back(label);
        else if (state == ImageState::mixed)
            outcome.mixedBlocks.push_back(label);
        else
            outcome.maybePartBlocks.push_back(label);
    }
    return outcome;
}

Text WriteOutcomeMessage(const WriteOutcome& outcome)
{
    Text text = Headline(outcome.end);
    // Three cases: nothing sent at all; sent but held nowhere, with every block untouched and none
    // skipped, which means the device refused it; otherwise one line per part of the device.
    if (outcome.nothingSent) {
        text += u"\nЭта запись ничего не отправила в устройство.";
    } else if (outcome.structureFile == ImageState::untouched && !outcome.structureFileSkipped &&
               outcome.writtenBlocks.empty() && outcome.mixedBlocks.empty() && outcome.maybePartBlocks.empty() &&
               outcome.skippedBlocks.empty()) {
        // Sent, and refused by the device.
        text += u"\nВ устройство ничего не записано: в нём прежняя конфигурация.";
    } else {
        text += u"\nСейчас в устройстве:\n– файл конфигурации " + StructureFileState(outcome);
        if (!outcome.writtenBlocks.empty())
            text += u";\n– программы записаны полностью: " + Joined(outcome.writtenBlocks);
        if (!outcome.untouchedBlocks.empty())
            text += u";\n– программы не тронуты, в блоках прежние: " + Joined(outcome.untouchedBlocks);
        if (!outcome.mixedBlocks.empty())
            text += u";\n– программы записаны частично, в блоках теперь смесь прежней и новой программы: " +
                    Joined(outcome.mixedBlocks);
        if (!outcome.maybePartBlocks.empty())
            text += u";\n– программы могут быть записаны частично (кадры отправлены, но подтверждены не все): " +
                    Joined(outcome.maybePartBlocks);
        if (!outcome.skippedBlocks.empty())
            text += u";\n– программы пропущены после отказа КЦУ: " + Joined(outcome.skippedBlocks);
        text += u".";
    }
    return text + u"\nКонфигурацию необходимо записать заново.";
}
