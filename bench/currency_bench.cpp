#include "platform/core/Currency.h"

#include <benchmark/benchmark.h>

static void BM_CurrencyParse(benchmark::State& state) {
    const QString text = QStringLiteral("-123456.78915");
    for (auto _ : state)
        benchmark::DoNotOptimize(pavilo::Currency::fromString(text));
}
BENCHMARK(BM_CurrencyParse);
