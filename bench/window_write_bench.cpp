// A write from the window against the same write from the headless tool,
// each into the simulated control block on a pseudo-terminal that holds every
// byte for its wire time at 14400 baud. The window repaints its progress bar,
// lets its events through while it waits for each reply and keeps its
// transfer log; the headless tool prints its progress. Both write the Tarvel
// example several times, alternately, and each window write is set against
// the headless write just before it: the median of those ratios is what
// counts, so that a passing load on a shared machine falls on one pair, not
// on the result. Target: the window takes at most 1.03 times the headless
// tool's time.

#include "app/main_window.h"
#include "app/object_names.h"
#include "cli/run_cli.h"
#include "link/bridge_choice.h"
#include "support/pty_control_block.h"
#include "support/recording_dialogs.h"

#include <QAbstractButton>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";
constexpr int kRounds = 9;
constexpr double kRatioLimit = 1.03;

using Seconds = std::chrono::duration<double>;

struct Timed {
    Seconds took{};
    bool complete = false;
    std::string said; // what a write that did not complete said
};

Timed HeadlessWrite()
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, true);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int code = RunCli({"write", kTarvel, "--tarvel", "--port", server.devicePath()}, in, out, err,
                            [](const std::optional<std::string>& port) { return MakeBridge(port); });
    const Seconds took = std::chrono::steady_clock::now() - start;
    server.stop();
    return {took, code == 0, "headless: " + err.str()};
}

void Click(TForm2& window, const char* name)
{
    window.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

Timed WindowWrite(TForm2& window, RecordingDialogs& dialogs)
{
    SimulatedControlBlock block;
    PtyControlBlock server(block, true);
    window.setBridgeFactory([&server] { return MakeBridge(server.devicePath()); });
    dialogs.shown.clear();
    const auto start = std::chrono::steady_clock::now();
    Click(window, ObjectName::WriteButton);
    const Seconds took = std::chrono::steady_clock::now() - start;
    server.stop();
    const std::vector<Text> texts = dialogs.texts();
    std::string said = "window:";
    for (const Text& text : texts)
        said += " " + ToUtf8(text);
    return {took, !texts.empty() && texts.front() == u"Запись завершена!" && texts.size() == 2, said};
}

void WindowAgainstHeadless(benchmark::State& state)
{
    auto recorder = std::make_unique<RecordingDialogs>();
    RecordingDialogs& dialogs = *recorder;
    TForm2 window(std::move(recorder));
    window.resize(1200, 800);
    window.show();
    dialogs.textFile = kTarvel;
    Click(window, ObjectName::ImportTarvelButton);
    Click(window, ObjectName::GenerateButton);
    if (!dialogs.shown.empty()) {
        state.SkipWithError("the example did not import and generate cleanly");
        return;
    }
    for (auto _ : state) {
        Seconds window_s{};
        Seconds headless_s{};
        std::vector<double> ratios;
        bool complete = true;
        for (int round = 0; round < kRounds; ++round) {
            const Timed headless = HeadlessWrite();
            const Timed windowed = WindowWrite(window, dialogs);
            headless_s += headless.took;
            window_s += windowed.took;
            ratios.push_back(windowed.took / headless.took);
            for (const Timed* write : {&headless, &windowed})
                if (!write->complete) {
                    complete = false;
                    std::fprintf(stderr, "%s\n", write->said.c_str());
                }
        }
        state.SetIterationTime(window_s.count());
        std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
        const double ratio = ratios[kRounds / 2];
        state.counters["writes"] = kRounds;
        state.counters["window_s"] = window_s.count();
        state.counters["headless_s"] = headless_s.count();
        state.counters["ratio"] = ratio; // the median of the rounds' ratios
        state.counters["sum_ratio"] = window_s / headless_s;
        if (!complete)
            state.SkipWithError("a write did not complete");
        else if (ratio > kRatioLimit)
            state.SkipWithError("the window takes more than 1.03 times the headless tool's time");
    }
}

BENCHMARK(WindowAgainstHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // No display needed, and the window's transfer logs go to a scratch
    // folder of this run's own: another run at the same time prunes its own.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path state =
        std::filesystem::temp_directory_path() / ("mini_tarvel_bench_state_" + std::to_string(getpid()));
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return 0;
}
