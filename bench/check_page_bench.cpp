// The page "Проверка" on the largest project: a toggle of one input (the
// images run again and the lamps that changed are set), "все 1", showing
// the page anew after a change, and the trip terms of one output. A window
// update must stay within one frame (16 ms).
#include "largest_project.h"

#include "app/check_page_widget.h"
#include "app/object_names.h"
#include "codegen/generate_configuration.h"
#include "codegen/trip_terms.h"
#include "review/offline_check.h"
#include "support/recording_dialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

std::filesystem::path Scratch()
{
    const auto folder = std::filesystem::temp_directory_path() / "mini_tarvel_bench";
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the page's commands on one project, as the main window would.
struct Runner : CommandRunner {
    std::unique_ptr<Project> project;
    RecordingDialogs dialogs;
    void runCommand(const Command& command) override { command(*project, dialogs); }
};

struct GeneratedLargest {
    Runner runner;
    GeneratedLargest()
    {
        // 110 addressed blocks: the most a structure file holds, so the
        // generation is clean and the page has images to run.
        runner.project = LargestProjectWithDistinctPairs(Scratch(), 110);
        MessageLog log;
        if (!GenerateConfiguration(*runner.project, log)) {
            std::string why;
            for (const Text& text : log.texts())
                why += ToUtf8(text) + "\n";
            throw std::runtime_error("the largest project did not generate clean:\n" + why);
        }
    }
};

GeneratedLargest& Largest()
{
    static GeneratedLargest largest;
    return largest;
}

struct ShownPage {
    CheckPageWidget page;
    explicit ShownPage(CommandRunner& runner) : page(runner)
    {
        page.resize(1400, 900);
        page.show();
        QApplication::processEvents();
    }
    QListWidget* inputs() { return page.findChild<QListWidget*>(QString::fromLatin1(ObjectName::CheckInputList)); }
};

void BM_CheckPageToggleOneInput(benchmark::State& state)
{
    ShownPage shown(Largest().runner);
    QListWidgetItem* item = shown.inputs()->item(0);
    for (auto _ : state) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QApplication::processEvents(); // the repaint of what changed
    }
    state.counters["inputs"] = shown.inputs()->count();
    state.counters["outputs"] =
        shown.page.findChild<QTreeWidget*>(QString::fromLatin1(ObjectName::CheckOutputTable))->topLevelItemCount();
}
BENCHMARK(BM_CheckPageToggleOneInput)->Unit(benchmark::kMillisecond);

void BM_CheckPageAllOnesAllZeros(benchmark::State& state)
{
    ShownPage shown(Largest().runner);
    auto* allOne = shown.page.findChild<QPushButton*>(QString::fromLatin1(ObjectName::CheckAllOneButton));
    auto* allZero = shown.page.findChild<QPushButton*>(QString::fromLatin1(ObjectName::CheckAllZeroButton));
    bool ones = false;
    for (auto _ : state) {
        (ones ? allZero : allOne)->click();
        ones = !ones;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CheckPageAllOnesAllZeros)->Unit(benchmark::kMillisecond);

// After any command the page, when shown, looks at the project again; a
// command that left the generation as it was touches no row.
void BM_CheckPageShowAfterACommand(benchmark::State& state)
{
    ShownPage shown(Largest().runner);
    for (auto _ : state) {
        shown.page.projectMayHaveChanged();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CheckPageShowAfterACommand)->Unit(benchmark::kMillisecond);

void BM_PrepareOfflineCheck(benchmark::State& state)
{
    const Project& project = *Largest().runner.project;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareOfflineCheck(project));
}
BENCHMARK(BM_PrepareOfflineCheck)->Unit(benchmark::kMillisecond);

void BM_RunOfflineCheck(benchmark::State& state)
{
    const Project& project = *Largest().runner.project;
    const OfflineCheck check = PrepareOfflineCheck(project);
    bool value = false;
    for (auto _ : state) {
        value = !value;
        benchmark::DoNotOptimize(RunOfflineCheck(project, check, [value](const Text&) { return value; }));
    }
}
BENCHMARK(BM_RunOfflineCheck)->Unit(benchmark::kMillisecond);

// The trip terms of a selected output: one block's image on decision diagrams.
void BM_TripTermsOfOneBlock(benchmark::State& state)
{
    const Project& project = *Largest().runner.project;
    for (auto _ : state)
        benchmark::DoNotOptimize(TripTermsOfBlock(project, 0));
}
BENCHMARK(BM_TripTermsOfOneBlock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
