#pragma once

// Runs the benchmarks named on the command line; the exit code is 1 when one of them stopped
// with an error (it could not measure what its name says), so that a script notices.
#include <benchmark/benchmark.h>
#include <vector>

namespace bench_main {

// Shows the runs as the command line asks (format, colour) and notes whether one failed.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }
    bool failed = false;

private:
    // Owned by the benchmark library.
    benchmark::BenchmarkReporter* shown_ = benchmark::CreateDefaultDisplayReporter();
};

inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

} // namespace bench_main
