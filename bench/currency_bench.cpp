// Money text parsing: a typed amount with more decimals than money keeps.
#include "BenchDefinition.h"
#include "BenchFolder.h"
#include "BenchMain.h"
#include "platform/core/Currency.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CurrencyParse(benchmark::State& state) {
    const QString text = QStringLiteral("-123456.78915");
    for (auto _ : state) {
        const std::optional<pavilo::Currency> amount = pavilo::Currency::fromString(text);
        // Ties go to the even neighbour: -123456.78915 is -123456.7892.
        if (!amount || amount->raw() != -1234567892) {
            state.SkipWithError("the amount did not read as -123456.7892");
            break;
        }
        benchmark::DoNotOptimize(amount);
    }
}
PAVILO_BENCHMARK(BM_CurrencyParse);

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    return bench_main::runBenchmarks(argc, argv);
}
