// The proof before the device on the blocks that are hardest to prove: an OR
// of n sensors beside an OR of n pairs, in both binding orders, n = 12 … 40.
// Each case runs "Генерировать" in a child process of its own, so that the
// peak memory printed is that case's alone.
#include "codegen/generate_configuration.h"
#include "support/adversarial_block.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    bool clean = false;
    double seconds = 0;
};

Outcome RunCase(int n, bool pairsFirst)
{
    Project project = OrBesideOrOfPairs(n, pairsFirst);
    MessageLog dialogs;
    const auto start = std::chrono::steady_clock::now();
    const bool clean = GenerateConfiguration(project, dialogs) && project.generatedBlocks.size() == 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!clean)
        std::fprintf(stderr, "%s\n", ToUtf8(dialogs.joined()).c_str());
    return {clean, took.count()};
}

} // namespace

int main()
{
    std::printf("%4s  %-22s  %6s  %10s  %12s\n", "n", "bound to output 1", "clean", "time, ms", "peak, MB");
    int failures = 0;
    for (int n = 12; n <= 40; ++n)
        for (const bool pairsFirst : {false, true}) {
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0)
                return 2;
            const pid_t child = fork();
            if (child == 0) {
                close(pipeEnds[0]);
                const Outcome outcome = RunCase(n, pairsFirst);
                if (write(pipeEnds[1], &outcome, sizeof outcome) != sizeof outcome)
                    _exit(2);
                _exit(0);
            }
            close(pipeEnds[1]);
            Outcome outcome;
            const bool read_ = read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
            close(pipeEnds[0]);
            int status = 0;
            rusage usage{};
            wait4(child, &status, 0, &usage);
            if (!read_)
                outcome = {};
            failures += outcome.clean ? 0 : 1;
            std::printf("%4d  %-22s  %6s  %10.1f  %12.1f\n", n, pairsFirst ? "OR of pairs" : "OR of inputs",
                        outcome.clean ? "yes" : "NO", outcome.seconds * 1000,
                        static_cast<double>(usage.ru_maxrss) / 1024.0);
        }
    return failures == 0 ? 0 : 1;
}
