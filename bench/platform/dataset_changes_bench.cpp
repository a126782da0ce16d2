// Bulk steps of a client dataset's change log over 10,000 to 40,000 pending inserts (the
// argument): cancelling them all, as closing a screen over unmerged rows does, and merging
// them. Both should grow with the changes, not faster. Each step is timed 15 times over a list
// filled afresh outside the clock.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "platform/dataset/ClientDataSet.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace pd = pavilo::data;

namespace {

// A list of items sorted by name with `inserts` rows added and not merged yet.
void fillWithInserts(pd::ClientDataSet& items, int inserts) {
    items.close();
    items.fieldDefs().clear();
    items.fieldDefs().add("item_key", pd::FieldType::Integer);
    items.fieldDefs().add("item_name", pd::FieldType::String, 40);
    items.createDataSet();
    items.disableControls();
    for (int i = 0; i < inserts; ++i) {
        items.append();
        items.fieldByName("item_key").setAsInteger(i);
        items.fieldByName("item_name")
            .setAsString(QStringLiteral("Item %1").arg(i * 7919 % inserts));
        items.post();
    }
    items.enableControls();
    // Sorted once all are in (each post into a sorted list would move half the list).
    items.setIndexFieldNames("item_name");
}

// Times `step` over a fresh list of pending inserts per iteration; `done` tells whether the
// step did its work.
template <typename Step, typename Done>
void timeOverInserts(benchmark::State& state, Step step, Done done, const char* failure) {
    pd::ClientDataSet items;
    std::vector<char> elsewhere(bench_main::size(64 << 20, 64 << 10), 1);
    for (auto _ : state) {
        state.PauseTiming();
        fillWithInserts(items, static_cast<int>(state.range(0)));
        // Other work between the changes and the step: the rows are out of the caches.
        long sum = 0;
        for (size_t i = 0; i < elsewhere.size(); i += 64)
            sum += ++elsewhere[i];
        benchmark::DoNotOptimize(sum);
        state.ResumeTiming();
        step(items);
        if (!done(items)) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void BM_CancelPendingInserts(benchmark::State& state) {
    timeOverInserts(
        state, [](pd::ClientDataSet& items) { items.cancelUpdates(); },
        [](pd::ClientDataSet& items) { return items.isEmpty(); },
        "rows were left after the cancel");
}
PAVILO_BENCHMARK(BM_CancelPendingInserts)
    ->Arg(bench_main::size(10000, 10))
    ->Arg(bench_main::size(20000, 20))
    ->Arg(bench_main::size(40000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(15));

void BM_MergePendingInserts(benchmark::State& state) {
    const int inserts = static_cast<int>(state.range(0));
    timeOverInserts(
        state, [](pd::ClientDataSet& items) { items.mergeChangeLog(); },
        [inserts](pd::ClientDataSet& items) {
            return items.changeCount() == 0 && items.recordCount() == inserts;
        },
        "changes were left after the merge, or rows went");
}
PAVILO_BENCHMARK(BM_MergePendingInserts)
    ->Arg(bench_main::size(10000, 10))
    ->Arg(bench_main::size(20000, 20))
    ->Arg(bench_main::size(40000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(15));

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    return bench_main::runBenchmarks(argc, argv);
}
