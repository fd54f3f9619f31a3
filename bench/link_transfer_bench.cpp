// Writes a configuration of 1126 frames through the tty bridge into the
// simulated control block on a pseudo-terminal that holds every byte for its
// wire time at 14400 baud, and reports how much longer the transfer takes
// than the frames and the 4-byte replies need on the wire. Target: at most 1.10.

#include "link/frame_sequence.h"
#include "link/transfer.h"
#include "link/tty_bridge.h"
#include "support/pty_control_block.h"
#include "support/recording_dialogs.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::size_t kReplyBytes = 4;
constexpr double kRatioLimit = 1.10;

std::unique_ptr<Project> BenchmarkProject()
{
    auto project = std::make_unique<Project>();
    project->structureFile.resize(1000);
    for (std::size_t i = 0; i < project->structureFile.size(); ++i)
        project->structureFile[i] = static_cast<std::uint8_t>(i * 37 + 3);
    for (std::size_t b = 0; b < 18; ++b) {
        BlockRecord& block = project->blocks[b];
        block.address = static_cast<std::uint8_t>(b + 1);
        block.codeLength = kMaxCodeWords;
        for (std::size_t k = 0; k < kMaxCodeWords; ++k)
            block.codeWords[k] = static_cast<std::uint16_t>(b * 0x0101 + k);
    }
    return project;
}

std::chrono::duration<double> WireTime(const FrameSequence& sequence)
{
    std::size_t characters = 0;
    for (std::size_t position = 0; !FrameAt(sequence, position).isTerminator();
         position = FrameAt(sequence, position).next())
        characters += FrameAt(sequence, position).payload.size() + kReplyBytes;
    return std::chrono::duration<double>(static_cast<double>(characters) * kBitsPerCharacter / kLinkBaudRate);
}

void TransferAtWireSpeed(benchmark::State& state)
{
    const auto project = BenchmarkProject();
    const FrameSequence sequence = BuildFrameSequence(*project);
    const std::chrono::duration<double> wireTime = WireTime(sequence);
    for (auto _ : state) {
        SimulatedControlBlock block;
        RecordingDialogs dialogs;
        PtyControlBlock server(block, true);
        TtyBridge bridge(server.devicePath());
        const auto start = std::chrono::steady_clock::now();
        RunTransfer(sequence, bridge, dialogs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        server.stop();
        state.SetIterationTime(took.count());

        const double ratio = took / wireTime;
        state.counters["frames"] = static_cast<double>(sequence.frameCount);
        state.counters["wire_s"] = wireTime.count();
        state.counters["transfer_s"] = took.count();
        state.counters["ratio"] = ratio;
        if (dialogs.texts() != std::vector<Text>{u"Запись завершена!"} || block.framesReceived() != sequence.frameCount)
            state.SkipWithError(
                ("the transfer did not complete: " +
                 (dialogs.texts().empty() ? std::string("no message") : ToUtf8(dialogs.texts().back())) + ", frames " +
                 std::to_string(block.framesReceived()))
                    .c_str());
        else if (ratio > kRatioLimit)
            state.SkipWithError("transfer time is more than 1.10 times the wire time");
    }
}

BENCHMARK(TransferAtWireSpeed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
