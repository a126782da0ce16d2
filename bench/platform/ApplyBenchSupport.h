#pragma once

// What the single-row apply benchmarks share: the table, its rows, a fresh store file per
// run, and the raw prepared insert that each layer's apply is measured against.

#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "platform/sql/SqlConnection.h"

#include <QVariantList>
#include <benchmark/benchmark.h>

namespace pavilo::bench {

inline const int Cycles = bench_main::size(10000, 3);
constexpr int FieldCount = 12;

enum class Store { Sqlite, Firebird };
enum class Commits { Auto, Explicit };

extern const char* const kFieldNames[FieldCount];

// The values of row `key`, in field order.
QVariantList rowValues(int key);

// A fresh store file (under TMPDIR) with the ITEM table, opened on its own connection.
struct BenchStore {
    bench_main::TemporaryFolder dir;
    pavilo::sql::SqlConnection connection{QStringLiteral("Bench")};
    explicit BenchStore(Store store);
};

void finish(benchmark::State& state);

// The same rows bound by hand with Qt SQL; exact decimals as text, as any exact binding must.
// Firebird's Qt driver binds a prepared statement to the explicit transaction it ran in, so
// with explicit commits it prepares once per transaction.
void rawPreparedInsert(benchmark::State& state, Store store, Commits commits);

// Runs the registered benchmarks under a Qt core application (the SQL drivers are plugins).
int runBenchmarks(int argc, char** argv);

} // namespace pavilo::bench
