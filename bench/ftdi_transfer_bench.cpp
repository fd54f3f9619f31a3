// The libftdi1 bridge at speed. Writes the link benchmark's 1126 frames into
// the simulated control block behind an FT232R emulated at the USB level (the
// program runs itself again under umockdev-wrapper): the chip holds every
// byte for its wire time and passes received bytes on as the real one does,
// after its latency timer (1 ms). Then the same frames through the tty bridge
// over a pseudo-terminal that holds wire time too. Reports:
//   usb_call_us  the emulator's own cost of one USB transfer that it answers
//                at once (a control transfer), measured here;
//   emulator_s   that cost times the write's transfers that did something
//                (control transfers, frame writes, reads that brought bytes);
//   ratio        (transfer - emulator) / wire time, target at most 1.12;
//   own_ms       the tool's own time per frame, (transfer - emulator - wire)
//                / frames, and tty_own_ms the same on the tty path; target:
//                own_ms at most 0.5 ms above tty_own_ms.

#include "link/ftdi_bridge.h"
#include "link/transfer.h"
#include "link/tty_bridge.h"
#include "link_bench_project.h"
#include "support/emulated_ftdi.h"
#include "support/pty_control_block.h"
#include "support/recording_dialogs.h"

#include <benchmark/benchmark.h>
#include <ftdi.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kRatioLimit = 1.12;
constexpr double kOwnTimeAboveTtyLimitMs = 0.5;
constexpr int kBatches = 20;
constexpr int kCallsABatch = 50;

using Seconds = std::chrono::duration<double>;

// One control transfer answered at once: the mean over a batch, the least
// of several batches, so that other programs' load is not counted as the
// emulator's (and the write is not flattered by subtracting it).
Seconds UsbCallCost()
{
    ftdi_context* context = ftdi_new();
    if (!context || ftdi_usb_open(context, 0x0403, 0x6001) < 0) {
        ftdi_free(context);
        return Seconds(-1);
    }
    unsigned short status = 0;
    Seconds least = Seconds::max();
    for (int batch = 0; batch < kBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCallsABatch; ++i)
            ftdi_poll_modem_status(context, &status);
        least = std::min<Seconds>(least, (std::chrono::steady_clock::now() - start) / kCallsABatch);
    }
    ftdi_usb_close(context);
    ftdi_free(context);
    return least;
}

// The tty path's own time per frame, in seconds; negative when the write
// did not complete. Run while no testbed stands in for /dev.
Seconds TtyOwnTimePerFrame(const FrameSequence& sequence, Seconds wire)
{
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    PtyControlBlock server(block, true);
    TtyBridge bridge(server.devicePath());
    const auto start = std::chrono::steady_clock::now();
    RunTransfer(sequence, bridge, dialogs);
    const Seconds took = std::chrono::steady_clock::now() - start;
    server.stop();
    if (block.framesReceived() != sequence.frameCount) {
        std::fprintf(stderr, "tty: %zu frames, %s\n", block.framesReceived(),
                     dialogs.texts().empty() ? "no message" : ToUtf8(dialogs.texts().back()).c_str());
        return Seconds(-1);
    }
    return (took - wire) / static_cast<double>(sequence.frameCount);
}

void FtdiTransferAtWireSpeed(benchmark::State& state)
{
    const auto project = LinkBenchProject();
    const FrameSequence sequence = BuildFrameSequence(*project);
    const Seconds wire = WireTime(sequence);
    const double frames = static_cast<double>(sequence.frameCount);
    for (auto _ : state) {
        const Seconds ttyOwn = TtyOwnTimePerFrame(sequence, wire);
        EmulatedUsbBus bus;
        SimulatedControlBlock block;
        EmulatedFt232r& chip = bus.addBridge(&block);
        const Seconds callCost = UsbCallCost();
        const std::size_t transfersBefore = chip.busyTransfers();
        RecordingDialogs dialogs;
        Seconds took{};
        {
            FtdiBridge bridge;
            const auto start = std::chrono::steady_clock::now();
            RunTransfer(sequence, bridge, dialogs);
            took = std::chrono::steady_clock::now() - start;
        }
        const Seconds emulator = callCost * static_cast<double>(chip.busyTransfers() - transfersBefore);
        const Seconds own = (took - emulator - wire) / frames;
        state.SetIterationTime(took.count());

        const double ratio = (took - emulator) / wire;
        state.counters["frames"] = frames;
        state.counters["wire_s"] = wire.count();
        state.counters["transfer_s"] = took.count();
        state.counters["usb_call_us"] = callCost.count() * 1e6;
        state.counters["emulator_s"] = emulator.count();
        state.counters["ratio"] = ratio;
        state.counters["own_ms"] = own.count() * 1e3;
        state.counters["tty_own_ms"] = ttyOwn.count() * 1e3;
        // Printed also when a target is missed, which hides the counters.
        std::fprintf(stderr,
                     "ftdi: transfer %.3f s, wire %.3f s, emulator %.3f s (%.1f us a USB call), ratio %.3f, own "
                     "%.3f ms/frame; tty own %.3f ms/frame\n",
                     took.count(), wire.count(), emulator.count(), callCost.count() * 1e6, ratio, own.count() * 1e3,
                     ttyOwn.count() * 1e3);
        if (dialogs.texts() != std::vector<Text>{u"Запись завершена!"} || block.framesReceived() != sequence.frameCount)
            state.SkipWithError(
                ("the transfer did not complete: " +
                 (dialogs.texts().empty() ? std::string("no message") : ToUtf8(dialogs.texts().back())) + ", frames " +
                 std::to_string(block.framesReceived()))
                    .c_str());
        else if (ttyOwn.count() < 0)
            state.SkipWithError("the write over the pseudo-terminal did not complete");
        else if (callCost.count() < 0)
            state.SkipWithError("the emulated chip could not be opened to measure a USB call");
        else if (ratio > kRatioLimit)
            state.SkipWithError("the write, less the emulator's cost, takes more than 1.12 times the wire time");
        else if ((own - ttyOwn).count() * 1e3 > kOwnTimeAboveTtyLimitMs)
            state.SkipWithError("the tool's own time per frame is more than 0.5 ms above the tty path's");
    }
}

BENCHMARK(FtdiTransferAtWireSpeed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    RerunUnderUmockdev(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
