// Single-row apply cycles through a client dataset on a provider (insert, post,
// applyUpdates(0): one row, one transaction, one commit), against raw prepared inserts
// through Qt SQL with the same per-row commits, on an SQLite file and an embedded Firebird
// file. Each benchmark iteration is one cycle; 10,000 cycles per run, so the client
// dataset holds 10,000 rows by the end, as a module's table does after a day's entries.
//
// Firebird's Qt driver binds a prepared statement to the transaction it ran in, so its raw
// variant prepares once per transaction, as any per-row commit on it must.
// Run with TMPDIR=/dev/shm to see the layers' own cost without the disk's syncs.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlScript.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pavilo::sql;
using namespace pavilo::data;

namespace {

constexpr int Cycles = 10000;

enum class Store { Sqlite, Firebird };

const char* kFieldNames[] = {"item_key",   "item_name",  "item_count",   "item_big",
                             "item_ratio", "item_price", "item_percent", "item_day",
                             "item_clock", "item_stamp", "item_note",    "item_flag"};
constexpr int FieldCount = 12;

const QString kDdl = QStringLiteral(
    "create table ITEM (item_key integer not null primary key, item_name varchar(40), "
    "item_count smallint, item_big bigint, item_ratio double precision, "
    "item_price numeric(18,4), item_percent numeric(7,3), item_day date, item_clock time, "
    "item_stamp timestamp, item_note varchar(200), item_flag smallint)");

QVariantList rowValues(int key) {
    return {key,
            QStringLiteral("Name %1").arg(key),
            key % 1000,
            qlonglong(key) * 1000003,
            key / 7.0,
            QVariant::fromValue(pavilo::Currency::fromRaw(qint64(key) * 12345)),
            QStringLiteral("%1.125").arg(key % 1000),
            QDate(2024, 1, 1).addDays(key % 365),
            QTime(12, 0).addMSecs(key),
            QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addMSecs(qint64(key) * 1001),
            QStringLiteral("Note for row %1").arg(key),
            key % 2};
}

// A fresh store file (under TMPDIR) with the table, opened on its own connection.
struct BenchStore {
    QTemporaryDir dir;
    SqlConnection connection{QStringLiteral("Bench")};

    explicit BenchStore(Store store) {
        if (store == Store::Sqlite) {
            const QString path = dir.filePath(QStringLiteral("bench.db"));
            createSqliteDatabase(path);
            connection.driverName = QStringLiteral("BlackfishSQL");
            connection.params = {QStringLiteral("DATABASE=") + path};
        } else {
            const QString path = dir.filePath(QStringLiteral("bench.fdb"));
            createFirebirdDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("bench"));
            connection.driverName = QStringLiteral("Interbase");
            connection.params = {QStringLiteral("DATABASE=") + path,
                                 QStringLiteral("USER_NAME=SYSDBA"),
                                 QStringLiteral("PASSWORD=bench")};
        }
        connection.setConnected(true);
        executeScript(connection, kDdl);
    }
};

void finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
}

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

// The same rows bound by hand, each in its own transaction; exact decimals as text, as any
// exact binding must.
void BM_RawPreparedInsert(benchmark::State& state, Store store) {
    BenchStore bench(store);
    QSqlDatabase db = bench.connection.database();
    const QString decimal =
        store == Store::Firebird ? QStringLiteral("cast(? as varchar(64))") : QStringLiteral("?");
    const QString sql = QStringLiteral("insert into ITEM (item_key, item_name, item_count, "
                                       "item_big, item_ratio, item_price, item_percent, item_day, "
                                       "item_clock, item_stamp, item_note, item_flag) values "
                                       "(?, ?, ?, ?, ?, %1, %1, ?, ?, ?, ?, ?)")
                            .arg(decimal);
    const bool textDates = store == Store::Sqlite;
    const bool preparePerTransaction = store == Store::Firebird;
    auto q = std::make_unique<QSqlQuery>(db);
    if (!q->prepare(sql)) {
        state.SkipWithError(q->lastError().text().toUtf8().constData());
        return;
    }
    int key = 0;
    for (auto _ : state) {
        const QVariantList v = rowValues(++key);
        db.transaction();
        if (preparePerTransaction) {
            q = std::make_unique<QSqlQuery>(db);
            q->prepare(sql);
        }
        q->bindValue(0, v.at(0));
        q->bindValue(1, v.at(1));
        q->bindValue(2, v.at(2));
        q->bindValue(3, v.at(3));
        q->bindValue(4, v.at(4));
        q->bindValue(5, v.at(5).value<pavilo::Currency>().toString());
        q->bindValue(6, v.at(6));
        q->bindValue(7, textDates ? QVariant(v.at(7).toDate().toString(Qt::ISODate)) : v.at(7));
        q->bindValue(8, textDates
                            ? QVariant(v.at(8).toTime().toString(QStringLiteral("HH:mm:ss.zzz")))
                            : v.at(8));
        q->bindValue(9, textDates ? QVariant(v.at(9).toDateTime().toString(
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                                  : v.at(9));
        q->bindValue(10, v.at(10));
        q->bindValue(11, v.at(11));
        if (!q->exec()) {
            state.SkipWithError(q->lastError().text().toUtf8().constData());
            return;
        }
        db.commit();
    }
    q.reset();
    finish(state);
}

BENCHMARK_CAPTURE(BM_RawPreparedInsert, Sqlite, Store::Sqlite)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClientDataSetApply, Sqlite, Store::Sqlite)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RawPreparedInsert, Firebird, Store::Firebird)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClientDataSetApply, Firebird, Store::Firebird)
    ->Iterations(Cycles)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // Qt's SQL drivers are plugins
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
