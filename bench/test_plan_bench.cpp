// The commissioning test plan of the largest project that generates clean
// (110 addressed blocks, every output bound to an AND or an OR over 200
// signals): within 1 s.
#include "largest_project.h"

#include "codegen/generate_configuration.h"
#include "review/test_plan.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// Builds the 110-block project with distinct pairs and generates it, throwing when generation
// fails, so no plan is timed on ungenerated images.
std::unique_ptr<Project> GeneratedLargest()
{
    const auto scratch = std::filesystem::temp_directory_path() / "mini_tarvel_bench";
    std::filesystem::create_directories(scratch);
    auto project = LargestProjectWithDistinctPairs(scratch, 110);
    MessageLog log;
    if (!GenerateConfiguration(*project, log))
        throw std::runtime_error("the largest project did not generate clean");
    return project;
}

void BM_TestPlanOfTheLargestCleanProject(benchmark::State& state)
{
    // Built once, on the first call, and reused by every later call.
    static const std::unique_ptr<Project> project = GeneratedLargest();
    std::size_t steps = 0;
    std::size_t purposes = 0;
    for (auto _ : state) {
        const TestPlan plan = BuildTestPlan(*project);
        // A refusal ends the run with its text instead of timing an empty plan.
        if (plan.refusal)
            throw std::runtime_error(ToUtf8(*plan.refusal));
        steps = plan.steps.size();
        // Reset every iteration, so the counter holds one plan's purposes, not a sum over runs.
        purposes = 0;
        for (const TestStep& step : plan.steps)
            purposes += step.purposes.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["purposes"] = static_cast<double>(purposes);
}
// Fixed at three iterations.
BENCHMARK(BM_TestPlanOfTheLargestCleanProject)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
