#include "link/write_configuration.h"

#include "link/frame_images.h"
#include "link/frame_sequence.h"
#include "link/link_messages.h"
#include "model/generation_record.h"

bool WriteConfiguration(const Project& project, Bridge& bridge, UserDialogs& dialogs, const WriteCallbacks& callbacks)
{
    std::size_t count = 0;
    if (bridge.countDevices(count) != BridgeStatus::ok) {
        dialogs.error(kDeviceCountFailedMessage);
        return false;
    }
    if (count == 0) {
        dialogs.error(kNoControlBlockMessage);
        return false;
    }
    if (count > 1) {
        dialogs.error(kSeveralControlBlocksMessage);
        return false;
    }
    if (project.generatedBlocks.empty()) {
        dialogs.error(kNotGeneratedMessage);
        return false;
    }
    // Images from a generation that showed an error, or made before the
    // project last changed, must never reach the device.
    if (const auto reason = StaleGenerationReason(project)) {
        dialogs.error(*reason);
        return false;
    }
    const FrameSequence sequence = BuildFrameSequence(project);
    // Right after a project is opened the generated-block list is filled but
    // nothing is generated: the sequence holds only the terminator.
    if (sequence.frameCount == 0) {
        dialogs.error(kNotGeneratedMessage);
        return false;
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
        return false;
    }
    if (callbacks.startProgress)
        callbacks.startProgress(sequence.frameCount);
    RunTransfer(sequence, bridge, dialogs, callbacks.transfer);
    return true;
}
