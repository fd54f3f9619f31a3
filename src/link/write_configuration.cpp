#include "link/write_configuration.h"

#include "link/fingerprint.h"
#include "link/frame_images.h"
#include "link/frame_sequence.h"
#include "link/link_messages.h"
#include "link/sequence_images.h"
#include "link/transfer_log.h"
#include "model/generation_record.h"
#include "text/file_error.h"

#include <utility>

namespace {

// Opens the transfer log where the caller wants it; a log that cannot be
// made is said once and the write goes on without it.
void OpenLog(TransferLog& log, const WriteCallbacks& callbacks, MessageSink& messages)
{
    if (!callbacks.logPath)
        return;
    std::optional<Text> problem;
    try {
        problem = log.open(callbacks.logPath());
    } catch (const std::exception& error) {
        problem = FromUtf8(error.what());
    }
    if (problem)
        messages.warning(u"Журнал обмена не создан: " + *problem);
}

Text LogNote(const TransferLog& log)
{
    if (log.path().empty())
        return {};
    return (log.whole() ? u"\nЖурнал обмена: " : u"\nЖурнал обмена (записан не полностью): ") + QuotedPath(log.path());
}

} // namespace

std::optional<WriteOutcome> WriteConfiguration(const Project& project, Bridge& bridge, UserDialogs& dialogs,
                                               const WriteCallbacks& callbacks)
{
    std::size_t count = 0;
    if (bridge.countDevices(count) != BridgeStatus::ok) {
        dialogs.error(kDeviceCountFailedMessage);
        return std::nullopt;
    }
    if (count == 0) {
        const Text detail = bridge.notFoundDetail();
        dialogs.error(detail.empty() ? kNoControlBlockMessage : kNoControlBlockMessage + u"\n" + detail);
        return std::nullopt;
    }
    if (count > 1) {
        const Text detail = bridge.severalFoundDetail();
        dialogs.error(detail.empty() ? kSeveralControlBlocksMessage : kSeveralControlBlocksMessage + u"\n" + detail);
        return std::nullopt;
    }
    if (project.generatedBlocks.empty()) {
        dialogs.error(kNotGeneratedMessage);
        return std::nullopt;
    }
    // Images from a generation that showed an error, or made before the
    // project last changed, must never reach the device.
    if (const auto reason = StaleGenerationReason(project)) {
        dialogs.error(*reason);
        return std::nullopt;
    }
    const FrameSequence sequence = BuildFrameSequence(project);
    // Right after a project is opened the generated-block list is filled but
    // nothing is generated: the sequence holds only the terminator.
    if (sequence.frameCount == 0) {
        dialogs.error(kNotGeneratedMessage);
        return std::nullopt;
    }
    // The last check runs over the bytes that go on the wire.
    const FrameImages carried = ImagesOfFrames(sequence, project);
    const std::vector<GateFailure> refused = carried.problem.empty()
                                                 ? CheckBlockImages(project, project.functionSlots, carried.images)
                                                 : std::vector<GateFailure>{};
    if (!carried.problem.empty() || !refused.empty()) {
        dialogs.error(carried.problem.empty() ? GateFailureMessage(refused)
                                              : u"Ошибка! Кадры записи не совпадают с образами программ: " +
                                                    carried.problem + u". Запись не начата.");
        return std::nullopt;
    }
    TransferLog log;
    OpenLog(log, callbacks, dialogs);
    TransferCallbacks transfer = callbacks.transfer;
    bool bridgeLogged = false;
    transfer.frameRecorded = [&log, &callbacks, &bridge, &bridgeLogged](const FrameRecord& record) {
        // The first record comes after the bridge has opened and said what it is.
        if (!std::exchange(bridgeLogged, true))
            log.appendBridge(BridgeIdentityText(bridge.identity()));
        log.append(record);
        if (callbacks.transfer.frameRecorded)
            callbacks.transfer.frameRecorded(record);
    };
    const SequenceImages images = ImagesOfSequence(project, sequence);
    transfer.blockOfFrame = [&images, &project](std::size_t frameIndex) {
        const std::optional<std::size_t> block = images.blockOfImage.at(images.imageOfFrame.at(frameIndex));
        return block ? BlockLabel(project.blocks[*block]) : Text();
    };
    if (callbacks.startProgress)
        callbacks.startProgress(sequence.frameCount);
    const TransferRecord record = RunTransfer(sequence, bridge, dialogs, transfer);
    log.close();

    WriteOutcome outcome = DescribeWrite(project, sequence, record);
    outcome.bridge = BridgeIdentityText(bridge.identity());
    const Text bridgeNote = outcome.bridge.empty() ? Text() : u"\n" + outcome.bridge;
    if (outcome.complete)
        dialogs.information(kConfigurationWrittenMessage + Crc32Text(sequence.bytes) + bridgeNote);
    // The transfer's own message has said that nothing was sent and why.
    else if (outcome.end != TransferEnd::openFailed)
        dialogs.error(WriteOutcomeMessage(outcome) + bridgeNote + LogNote(log));
    return outcome;
}
