#pragma once

// How a benchmark is declared: registered through PAVILO_BENCHMARK or PAVILO_BENCHMARK_CAPTURE
// (as BENCHMARK and BENCHMARK_CAPTURE), so that an exception out of it (a full disk, a file that
// cannot be written, a temporary folder that cannot be made) ends that benchmark with the
// exception's message as its error instead of aborting the program; and sized through size()
// and iterations(), so that a check run does the work of every benchmark in seconds.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <exception>

namespace bench_main {

// A check run (PAVILO_BENCH_QUICK set to anything but empty, as the test of the benchmark
// programs does) does each benchmark's work once, on the least data that still shows it whole:
// its figures mean nothing.
inline bool quickRun() {
    static const bool quick = [] {
        const char* value = std::getenv("PAVILO_BENCH_QUICK");
        return value != nullptr && *value != '\0';
    }();
    return quick;
}

// A size (rows, items, pages): `full` for the figures, `quick` in a check run.
inline int size(int full, int quick) {
    return quickRun() ? quick : full;
}

// A fixed count of iterations; one in a check run.
inline benchmark::IterationCount iterations(benchmark::IterationCount full) {
    return quickRun() ? 1 : full;
}

// Runs one benchmark; an exception out of it becomes its error.
template <typename Body, typename... Arguments>
void runGuarded(benchmark::State& state, Body body, Arguments... arguments) {
    try {
        body(state, arguments...);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

} // namespace bench_main

#define PAVILO_BENCHMARK_CONCAT2(a, b) a##b
#define PAVILO_BENCHMARK_CONCAT(a, b) PAVILO_BENCHMARK_CONCAT2(a, b)

#define PAVILO_BENCHMARK(function)                                                                 \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* const PAVILO_BENCHMARK_CONCAT(       \
        paviloBenchmark, __LINE__) =                                                               \
        ::benchmark::RegisterBenchmark(#function, [](::benchmark::State& state) {                  \
            ::bench_main::runGuarded(state, function);                                             \
        })

#define PAVILO_BENCHMARK_CAPTURE(function, caseName, ...)                                          \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* const PAVILO_BENCHMARK_CONCAT(       \
        paviloBenchmark, __LINE__) =                                                               \
        ::benchmark::RegisterBenchmark(#function "/" #caseName, [](::benchmark::State& state) {    \
            ::bench_main::runGuarded(state, function, __VA_ARGS__);                                \
        })
