// Import, generation, save and open of the largest project.
#include "largest_project.h"

#include "codegen/generate_configuration.h"
#include "codegen/image_gate.h"
#include "model/project_history.h"
#include "persist/project_open.h"
#include "persist/project_save.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>

namespace {

// Returns the same folder under the system temp directory on every call; create_directories leaves
// it as it is when it already exists, so every benchmark here can write into it without checking
// first.
std::filesystem::path Scratch()
{
    const auto folder = std::filesystem::temp_directory_path() / "mini_tarvel_bench";
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_ImportLargestDescription(benchmark::State& state)
{
    // The description is encoded and written once, before the loop, so only ImportDiagramFile is
    // timed; each iteration imports the same file into the same project and log.
    const auto path = Scratch() / "largest.txt";
    WriteFileBytes(path, EncodeCp1251Lines(LargestStructureDescription()));
    Project project;
    MessageLog dialogs;
    for (auto _ : state)
        ImportDiagramFile(project, path, dialogs);
}
BENCHMARK(BM_ImportLargestDescription)->Unit(benchmark::kMillisecond);

void BM_GenerateLargestProject(benchmark::State& state)
{
    // The project is built outside the loop, so each iteration times only GenerateConfiguration;
    // the counter reads generatedBlocks as the last run left it.
    auto project = LargestProject(Scratch());
    MessageLog dialogs;
    for (auto _ : state)
        GenerateConfiguration(*project, dialogs);
    state.counters["generated"] = static_cast<double>(project->generatedBlocks.size());
}
BENCHMARK(BM_GenerateLargestProject)->Unit(benchmark::kMillisecond);

// Every image is also checked as it will be sent.
void BM_GenerateLargestProjectDistinctPairs(benchmark::State& state)
{
    // This uses the default of 111 blocks, one more than the check page and test plan use to
    // generate clean, so the messages counter shows what the generation reported.
    auto project = LargestProjectWithDistinctPairs(Scratch());
    MessageLog dialogs;
    for (auto _ : state)
        GenerateConfiguration(*project, dialogs);
    state.counters["generated"] = static_cast<double>(project->generatedBlocks.size());
    state.counters["messages"] = static_cast<double>(dialogs.texts().size());
}
BENCHMARK(BM_GenerateLargestProjectDistinctPairs)->Unit(benchmark::kMillisecond);

void BM_CheckImagesOfLargestProject(benchmark::State& state)
{
    auto project = LargestProjectWithDistinctPairs(Scratch());
    MessageLog dialogs;
    // One generation before the loop gives VerifyBlockImages images to check, so only the
    // verification is timed.
    GenerateConfiguration(*project, dialogs);
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyBlockImages(*project));
}
BENCHMARK(BM_CheckImagesOfLargestProject)->Unit(benchmark::kMillisecond);

void BM_RebuildHundredFunctions(benchmark::State& state)
{
    auto project = LargestProject(Scratch());
    for (auto _ : state)
        RebuildFunctionPrograms(*project);
}
BENCHMARK(BM_RebuildHundredFunctions)->Unit(benchmark::kMillisecond);

void BM_RebuildHundredWidelyNestedFunctions(benchmark::State& state)
{
    // The fixed seed 7 makes each run build and time the same hundred functions.
    auto project = HundredWidelyNestedFunctions(Scratch(), 7);
    for (auto _ : state)
        RebuildFunctionPrograms(*project);
    // One more rebuild after the loop; the size of the list it returns is reported as unusable.
    state.counters["unusable"] = static_cast<double>(RebuildFunctionPrograms(*project).size());
}
BENCHMARK(BM_RebuildHundredWidelyNestedFunctions)->Unit(benchmark::kMillisecond);

void BM_SaveLargestProject(benchmark::State& state)
{
    auto project = LargestProject(Scratch());
    const auto folder = Scratch() / "saved";
    for (auto _ : state)
        SaveProjectFiles(*project, folder, u"largest");
}
BENCHMARK(BM_SaveLargestProject)->Unit(benchmark::kMillisecond);

void BM_OpenLargestProject(benchmark::State& state)
{
    auto project = LargestProject(Scratch());
    const auto folder = Scratch() / "opened";
    SaveProjectFiles(*project, folder, u"largest");
    MessageLog dialogs;
    for (auto _ : state) {
        auto opened = ReadProjectFiles(folder / "largest.uul", dialogs);
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_OpenLargestProject)->Unit(benchmark::kMillisecond);

// What the window adds to every command of the largest generated project:
// the comparison with the version before it, and for a change of the work
// the step kept for undo.
void BM_HistoryAfterACommandOfLargestProject(benchmark::State& state)
{
    // The benchmark is registered twice, with the argument 0 and with 1.
    const bool changed = state.range(0) != 0;
    auto project = LargestProject(Scratch());
    MessageLog dialogs;
    GenerateConfiguration(*project, dialogs);
    ProjectHistory history;
    // This first call records the generated project before the loop, so each iteration compares
    // against a version the history already holds.
    history.commandEnded(*project, std::nullopt);
    // uordblks is the heap's bytes in use, read before and after the loop to measure what the kept
    // steps cost.
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        if (changed)
            project->blocks[0].address ^= 1;
        history.commandEnded(*project, std::nullopt);
    }
    if (changed)
        state.counters["bytesPerStep"] =
            static_cast<double>(mallinfo2().uordblks - heapBefore) /
            static_cast<double>(std::min<std::size_t>(state.iterations(), ProjectHistory::kDepth));
}
BENCHMARK(BM_HistoryAfterACommandOfLargestProject)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
