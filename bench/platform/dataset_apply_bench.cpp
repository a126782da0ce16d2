// Single-row apply cycles through a client dataset on a provider (insert, post,
// applyUpdates(0): one row, one transaction, one commit), against raw prepared inserts
// through Qt SQL with the same per-row commits, on an SQLite file and an embedded Firebird
// file. Each benchmark iteration is one cycle; 10,000 cycles per run, so the client
// dataset holds 10,000 rows by the end, as a module's table does after a day's entries.
//
// Run with TMPDIR=/dev/shm to see the layers' own cost without the disk's syncs.

#include "ApplyBenchSupport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"

#include <vector>

using namespace pavilo::bench;
using namespace pavilo::data;

namespace {

// The path a module takes for every post: insert, set the fields, post, apply.
void BM_ClientDataSetApply(benchmark::State& state, Store store) {
    BenchStore bench(store);
    DataSetProvider provider(bench.connection, QStringLiteral("ITEM"));
    ClientDataSet items(QStringLiteral("ClientDataSet_Item"));
    items.setProvider(&provider);
    items.open();
    std::vector<Field*> fields;
    for (const char* name : kFieldNames)
        fields.push_back(&items.fieldByName(QString::fromLatin1(name)));
    int key = 0;
    for (auto _ : state) {
        const QVariantList values = rowValues(++key);
        items.insert();
        for (int i = 0; i < FieldCount; ++i)
            fields[static_cast<size_t>(i)]->setValue(values.at(i));
        items.post();
        if (items.applyUpdates(0) != 0) {
            state.SkipWithError("the store refused a row");
            return;
        }
    }
    finish(state);
    if (items.recordCount() != Cycles || items.changeCount() != 0)
        state.SkipWithError("rows or pending changes not as expected");
}

void BM_RawPreparedInsert(benchmark::State& state, Store store) {
    rawPreparedInsert(state, store, Commits::Explicit);
}

PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Sqlite, Store::Sqlite)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_ClientDataSetApply, Sqlite, Store::Sqlite)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Firebird, Store::Firebird)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_ClientDataSetApply, Firebird, Store::Firebird)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
