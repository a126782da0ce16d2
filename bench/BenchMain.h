#pragma once

// The main of every benchmark program: runs the benchmarks that the command line names and
// reports them in the formats it asks for (console, JSON or CSV, on the screen and in a file).
// The exit code is 0 when each of them ran without an error; 1 when one stopped with an error
// (it could not measure what its name says), when the filter matched none, or when the command
// line is wrong, so that a script notices.
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace bench_main {

// Hands the runs on to the reporter that writes them, noting those that failed. A CSV writer
// gets every run at once at the end: the CSV header names the counters of all the benchmarks
// (which differ between the benchmarks of one program, and may be absent from a row), and the
// library's CSV writer takes the header's counters from the first runs it is given.
class Reporter : public benchmark::BenchmarkReporter {
public:
    explicit Reporter(benchmark::BenchmarkReporter& writer)
        : writer_(writer), holdsRuns_(writesCsv(writer)) {}

    bool ReportContext(const Context& context) override {
        // The library points a file reporter's streams at the file: this one's, not the
        // writer's. The context, which the CSV writer prints on its error stream, stays on the
        // standard error rather than heading the CSV of a file.
        writer_.SetOutputStream(&GetOutputStream());
        return writer_.ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failures.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        if (holdsRuns_)
            held_.insert(held_.end(), runs.begin(), runs.end());
        else
            writer_.ReportRuns(runs);
    }
    void Finalize() override {
        if (!held_.empty())
            writer_.ReportRuns(held_);
        writer_.Finalize();
    }

    // "name: error" of each run that stopped with an error.
    std::vector<std::string> failures;

private:
    static bool writesCsv(benchmark::BenchmarkReporter& writer) {
        BENCHMARK_DISABLE_DEPRECATED_WARNING
        return dynamic_cast<benchmark::CSVReporter*>(&writer) != nullptr;
        BENCHMARK_RESTORE_DEPRECATED_WARNING
    }

    benchmark::BenchmarkReporter& writer_;
    const bool holdsRuns_;
    std::vector<Run> held_;
};

// The value the library gives one of its string flags: the last "--name=value" of the command
// line, else the environment variable of its name in capitals, else `fallback`. Read before
// the library takes its flags off the command line.
inline std::string flagValue(int argc, char** argv, const std::string& name,
                             const std::string& fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = argc - 1; i > 0; --i) {
        const std::string argument(argv[i]);
        if (argument.rfind(prefix, 0) == 0)
            return argument.substr(prefix.size());
    }
    std::string variable;
    for (const char c : name)
        variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(variable.c_str());
    return value ? std::string(value) : fallback;
}

// The CSV writer of the file that --benchmark_out names, when it is asked for as CSV; none
// otherwise (the library then writes the file in the format asked for by itself).
inline std::unique_ptr<benchmark::BenchmarkReporter> csvFileWriter(int argc, char** argv) {
    if (flagValue(argc, argv, "benchmark_out", "").empty() ||
        flagValue(argc, argv, "benchmark_out_format", "json") != "csv")
        return nullptr;
    BENCHMARK_DISABLE_DEPRECATED_WARNING
    return std::make_unique<benchmark::CSVReporter>();
    BENCHMARK_RESTORE_DEPRECATED_WARNING
}

inline int runBenchmarks(int& argc, char** argv) {
    const std::unique_ptr<benchmark::BenchmarkReporter> csvFile = csvFileWriter(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The display reporter is the one the library would have chosen (format, colour); it owns it.
    Reporter shown(*benchmark::CreateDefaultDisplayReporter());
    const std::unique_ptr<Reporter> written =
        csvFile ? std::make_unique<Reporter>(*csvFile) : nullptr;
    // With no benchmark matching the filter the library says so and runs nothing.
    const std::size_t matched = benchmark::RunSpecifiedBenchmarks(&shown, written.get());
    benchmark::Shutdown();
    for (const std::string& failure : shown.failures)
        std::cerr << argv[0] << ": " << failure << '\n';
    return matched == 0 || !shown.failures.empty() ? 1 : 0;
}

} // namespace bench_main
