// Writes a configuration of 1126 frames through the tty bridge into the
// simulated control block on a pseudo-terminal that holds every byte for its
// wire time at 14400 baud, and reports how much longer the transfer takes
// than the frames and the 4-byte replies need on the wire. Target: at most 1.10.

#include "link/frame_sequence.h"
#include "link/pty_control_block.h"
#include "link/transfer.h"
#include "link/tty_bridge.h"
#include "link_bench_project.h"
#include "support/recording_dialogs.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kRatioLimit = 1.10;

void TransferAtWireSpeed(benchmark::State& state)
{
    const auto project = LinkBenchProject();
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
