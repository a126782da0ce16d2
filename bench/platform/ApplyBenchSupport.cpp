/*
 * Supplies the shared pieces of the single-row apply benchmarks: the column names, the values for
 * each row, a store file with the ITEM table, and the hand-bound Qt SQL insert used as the
 * baseline. BenchStore creates the file, opens its connection and runs the DDL before any row is
 * written. rowValues returns values in kFieldNames order, so callers can bind or set them by
 * position. runBenchmarks checks for the temporary folder first, then creates the core application
 * before handing over to the benchmark loop.
 */
#include "ApplyBenchSupport.h"

#include "../BenchMain.h"
#include "platform/core/Currency.h"
#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlScript.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace pavilo::bench {

// The order must match rowValues and the DDL, because callers look fields up by these names and
// then set them by index.
const char* const kFieldNames[FieldCount] = {
    "item_key",     "item_name", "item_count", "item_big",   "item_ratio", "item_price",
    "item_percent", "item_day",  "item_clock", "item_stamp", "item_note",  "item_flag"};

namespace {

const QString kDdl = QStringLiteral(
    "create table ITEM (item_key integer not null primary key, item_name varchar(40), "
    "item_count smallint, item_big bigint, item_ratio double precision, "
    "item_price numeric(18,4), item_percent numeric(7,3), item_day date, item_clock time, "
    "item_stamp timestamp, item_note varchar(200), item_flag smallint)");

} // namespace

QVariantList rowValues(int key) {
    // Every value is derived from key, so rows differ and keys stay unique. For example, key 7
    // gives count 7, big 7000021, ratio 1.0, raw currency 86415, percent "7.125", day 2024-01-08,
    // clock 12:00:00.007 and flag 1.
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

BenchStore::BenchStore(Store store) {
    using namespace pavilo::sql;
    if (store == Store::Sqlite) {
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        createSqliteDatabase(path);
        connection.driverName = QStringLiteral("BlackfishSQL");
        connection.params = {QStringLiteral("DATABASE=") + path};
    } else {
        const QString path = dir.filePath(QStringLiteral("bench.fdb"));
        createFirebirdDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("bench"));
        connection.driverName = QStringLiteral("Interbase");
        connection.params = {QStringLiteral("DATABASE=") + path, QStringLiteral("USER_NAME=SYSDBA"),
                             QStringLiteral("PASSWORD=bench")};
    }
    // The connection must be open before the DDL script can run on it.
    connection.setConnected(true);
    executeScript(connection, kDdl);
}

void finish(benchmark::State& state) {
    // One item per iteration, so the reported rate is single-row cycles per second.
    state.SetItemsProcessed(state.iterations());
}

void rawPreparedInsert(benchmark::State& state, Store store, Commits commits) {
    BenchStore bench(store);
    QSqlDatabase db = bench.connection.database();
    const QString decimal =
        store == Store::Firebird ? QStringLiteral("cast(? as varchar(64))") : QStringLiteral("?");
    const QString sql = QStringLiteral("insert into ITEM (item_key, item_name, item_count, "
                                       "item_big, item_ratio, item_price, item_percent, item_day, "
                                       "item_clock, item_stamp, item_note, item_flag) values "
                                       "(?, ?, ?, ?, ?, %1, %1, ?, ?, ?, ?, ?)")
                            .arg(decimal);
    // On SQLite, dates and times are bound as formatted text with milliseconds. On Firebird, the
    // QDate, QTime and QDateTime values are bound as they are.
    const bool textDates = store == Store::Sqlite;
    const bool preparePerTransaction = store == Store::Firebird && commits == Commits::Explicit;
    auto q = std::make_unique<QSqlQuery>(db);
    if (!q->prepare(sql)) {
        state.SkipWithError(q->lastError().text().toUtf8().constData());
        return;
    }
    int key = 0;
    for (auto _ : state) {
        // Pre-increment starts keys at 1, keeping the primary key unique for the whole run.
        const QVariantList v = rowValues(++key);
        if (commits == Commits::Explicit) {
            db.transaction();
            if (preparePerTransaction) {
                q = std::make_unique<QSqlQuery>(db);
                q->prepare(sql);
            }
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
        // A failed insert stops the run with the driver's message. Under explicit commits, the
        // transaction it opened is left without a commit.
        if (!q->exec()) {
            state.SkipWithError(q->lastError().text().toUtf8().constData());
            return;
        }
        if (commits == Commits::Explicit)
            db.commit();
    }
    // The query is released while the BenchStore connection is still alive.
    q.reset();
    finish(state);
}

int runBenchmarks(int argc, char** argv) {
    // Returns 1 without running any benchmark when the temporary folder is missing.
    if (!bench_main::temporaryFolderExists())
        return 1;
    QCoreApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}

} // namespace pavilo::bench
