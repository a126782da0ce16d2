// 1,000 key requests from two processes at once (500 each) against one MariaDB server: the
// key generator's compare-and-set under contention. Needs the test server that
// tools/test-services.sh starts (PAVILO_TEST_MYSQL_*); without it the benchmark says so.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "datastore/StoreDefinitions.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlScript.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

// Each of the two driver processes asks for this many keys in every iteration, so the server gets
// twice as many requests: 1,000 at full size.
const int RequestsPerProcess = bench_main::size(500, 5);

// Takes the host, port, user and password from the PAVILO_TEST_MYSQL_* environment. The admin
// connection passes an empty database name because the database it is about to create does not
// exist yet.
void configureServer(pavilo::sql::SqlConnection& c, const QString& database) {
    c.driverName = QStringLiteral("DevartMySQLDirect");
    c.params = QStringList{
        QStringLiteral("HOSTNAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST") +
            QLatin1Char(':') + qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT"),
        QStringLiteral("DATABASE=") + database,
        QStringLiteral("USER_NAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_USER"),
        QStringLiteral("PASSWORD=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_PASSWORD")};
}

// Starts one driver that asks for RequestsPerProcess keys. The store's connection goes to it on
// standard input, with the driver name and then each parameter on a line of its own. The write
// channel is then closed so the driver sees the end of its input.
void runDriver(QProcess& driver, const pavilo::sql::SqlConnection& store) {
    driver.start(QStringLiteral(PAVILO_MEMBER_POST_DRIVER),
                 {QStringLiteral("keys"), QString::number(RequestsPerProcess)});
    driver.waitForStarted(30000);
    driver.write((QStringList{store.driverName} + store.params).join(QLatin1Char('\n')).toUtf8() +
                 '\n');
    driver.closeWriteChannel();
}

void BM_KeyRequestsTwoProcessesMariaDb(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_PORT")) {
        state.SkipWithError("no MariaDB test server (source tools/test-services.sh)");
        return;
    }
    // The process id in the name keeps two runs against one server from sharing a database.
    const QString name =
        QStringLiteral("pavilo_keybench_%1").arg(QCoreApplication::applicationPid());
    pavilo::sql::SqlConnection admin;
    configureServer(admin, QString());
    admin.setConnected(true);
    pavilo::sql::executeScript(admin, QStringLiteral("CREATE DATABASE `%1`").arg(name));
    pavilo::sql::SqlConnection store;
    configureServer(store, name);
    store.setConnected(true);
    // The MariaDB table definitions are loaded into the new database, so the drivers start on an
    // empty store.
    pavilo::sql::executeScript(
        store, StoreDefinitions::readScript(StoreEngine::MariaDb, QStringLiteral(PAVILO_DDL_DIR)));

    // Once any driver in any iteration exits non-zero, this stays set. It is reported after the
    // loop, so the database below is still dropped.
    bool failed = false;
    for (auto _ : state) {
        QProcess first;
        QProcess second;
        // Both drivers are started before either is waited on, so their key requests overlap on
        // the server.
        runDriver(first, store);
        runDriver(second, store);
        for (QProcess* driver : {&first, &second}) {
            // Each driver gets up to 600,000 ms, which is ten minutes.
            driver->waitForFinished(600000);
            failed = failed || driver->exitCode() != 0;
        }
    }
    // Every request from both processes counts as an item, so the reported rate is key requests
    // per second.
    state.SetItemsProcessed(state.iterations() * 2 * RequestsPerProcess);
    if (failed)
        state.SkipWithError("a driver failed");
    pavilo::sql::executeScript(admin, QStringLiteral("DROP DATABASE `%1`").arg(name));
}
// The work runs in child processes and on the server, so this process's CPU time would show little
// of it; real time is measured instead.
PAVILO_BENCHMARK(BM_KeyRequestsTwoProcessesMariaDb)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    QCoreApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
