#pragma once

// Runs the benchmarks named on the command line; the exit code is 1 when one of them stopped
// with an error (it could not measure what its name says), so that a script notices.
#include <benchmark/benchmark.h>
#include <vector>

namespace bench_main {

class ErrorNotingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

} // namespace bench_main
