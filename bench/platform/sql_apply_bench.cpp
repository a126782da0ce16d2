// Single-row apply cycles (one row, one commit) through SqlTableGateway, against raw
// prepared inserts through Qt SQL with the same commits, on an SQLite file and an embedded
// Firebird file. Each benchmark iteration is one cycle; 10,000 cycles per run.
//
// Commit styles:
//   Auto     each statement commits by itself (no explicit transaction)
//   Explicit begin, insert, commit around every row

#include "ApplyBenchSupport.h"
#include "platform/sql/SqlTableGateway.h"

using namespace pavilo::bench;
using namespace pavilo::sql;

namespace {

// The loop below reads entries 0 to FieldCount-1 by index and pairs each with the name at the same
// index in kFieldNames, so the array needs at least FieldCount entries in that same order.
const ColumnType kFieldTypes[] = {ColumnType::Integer,  ColumnType::String, ColumnType::SmallInt,
                                  ColumnType::LargeInt, ColumnType::Float,  ColumnType::Currency,
                                  ColumnType::Bcd,      ColumnType::Date,   ColumnType::Time,
                                  ColumnType::DateTime, ColumnType::String, ColumnType::SmallInt};

// Builds one insert change with every field's name and type before the timed loop. Each cycle then
// only swaps in new values, so the clock covers the gateway's apply and the commit, not the
// building of the change.
void BM_GatewayApplyInsert(benchmark::State& state, Store store, Commits commits) {
    BenchStore bench(store);
    SqlTableGateway gateway(bench.connection, QStringLiteral("ITEM"));
    RowChange change;
    change.kind = ChangeKind::Insert;
    for (int i = 0; i < FieldCount; ++i) {
        FieldChange f;
        f.name = QString::fromLatin1(kFieldNames[i]);
        f.type = kFieldTypes[i];
        change.fields.append(f);
    }
    // Pre-incremented below, so the first cycle passes 1 to rowValues, the next 2 and so on. Each
    // of the run's cycles thus gets a key number of its own.
    int key = 0;
    for (auto _ : state) {
        const QVariantList values = rowValues(++key);
        for (int i = 0; i < FieldCount; ++i)
            change.fields[i].newValue = values.at(i);
        // With Explicit, each row gets its own begin and commit around a single apply. With Auto,
        // apply runs alone and the statement commits by itself.
        if (commits == Commits::Explicit)
            bench.connection.startTransaction();
        gateway.apply(change);
        if (commits == Commits::Explicit)
            bench.connection.commit();
    }
    finish(state);
}

// The baseline: the shared raw prepared-insert helper on the same store and commit style, so each
// pair of rows in the report compares like with like.
void BM_RawPreparedInsert(benchmark::State& state, Store store, Commits commits) {
    rawPreparedInsert(state, store, commits);
}

// Each store and commit style registers the raw run, then the gateway run. Iterations(Cycles)
// fixes the cycle count instead of letting the library choose it, and UseRealTime reports
// wall-clock time rather than CPU time.
PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Sqlite_Auto, Store::Sqlite, Commits::Auto)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_GatewayApplyInsert, Sqlite_Auto, Store::Sqlite, Commits::Auto)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Sqlite_Explicit, Store::Sqlite, Commits::Explicit)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_GatewayApplyInsert, Sqlite_Explicit, Store::Sqlite, Commits::Explicit)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Firebird_Auto, Store::Firebird, Commits::Auto)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_GatewayApplyInsert, Firebird_Auto, Store::Firebird, Commits::Auto)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_RawPreparedInsert, Firebird_Explicit, Store::Firebird,
                         Commits::Explicit)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
PAVILO_BENCHMARK_CAPTURE(BM_GatewayApplyInsert, Firebird_Explicit, Store::Firebird,
                         Commits::Explicit)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

// Hands the command line to the shared runner.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
