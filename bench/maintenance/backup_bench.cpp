// Backing up and restoring a data folder of 100,000 members and 300,000 addresses (distinct
// rows, briefcase files) through the engine, verification and flushing included, next to
// the same folder zipped with `zip -r -0/-1/-9` and extracted with `unzip`.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "maintenance/DataModuleBackupAndRestore.h"
#include "platform/dataset/ClientDataSet.h"
#include "program/ApplicationGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace pavilo::data;

namespace {

// 100,000 members in a measured run and 100 in a check run, so the address file holds 300,000 or
// 300 rows.
const int kMembers = bench_main::size(100000, 100);
constexpr int kAddressesPerMember = 3;

// Builds the member rows in memory and saves them once as a briefcase file; the values differ from
// row to row, so a compressor cannot shrink them to almost nothing.
void writeMembers(const QString& path) {
    ClientDataSet ds(QStringLiteral("members"));
    FieldDefs& d = ds.fieldDefs();
    d.add("cstmr_key", FieldType::Integer, 0, true);
    d.add("cstmr_name_first", FieldType::String, 30);
    d.add("cstmr_name_last", FieldType::String, 40);
    d.add("cstmr_name_business", FieldType::String, 60);
    d.add("cstmr_email", FieldType::String, 60);
    d.add("cstmr_phone", FieldType::String, 20);
    d.add("cstmr_since", FieldType::Date);
    d.add("cstmr_note", FieldType::Memo);
    ds.createDataSet();
    ds.logChanges = false;
    // Keys run from 1 to kMembers, the numbers that writeAddresses refers back to.
    for (int i = 0; i < kMembers; ++i) {
        ds.append();
        ds.fieldByName("cstmr_key").setAsInteger(i + 1);
        // The product stays within an int for every i below 100,000; i = 13 gives 102947 % 100003
        // = 2944, so the first names are scattered rather than in order.
        ds.fieldByName("cstmr_name_first")
            .setAsString(QStringLiteral("First%1").arg(i * 7919 % 100003));
        ds.fieldByName("cstmr_name_last").setAsString(QStringLiteral("Last%1").arg(i));
        ds.fieldByName("cstmr_name_business")
            .setAsString(QStringLiteral("Business %1 GmbH").arg(i * 31));
        ds.fieldByName("cstmr_email").setAsString(QStringLiteral("member%1@example.org").arg(i));
        ds.fieldByName("cstmr_phone").setAsString(QStringLiteral("+41 %1").arg(100000000 + i * 13));
        // The dates repeat every 9,000 days from 2000-01-01.
        ds.fieldByName("cstmr_since").setAsDate(QDate(2000, 1, 1).addDays(i % 9000));
        // Only every fifth member has a note (i = 0, 5, 10…), so 20,000 of 100,000 memo fields are
        // filled and the rest stay empty.
        if (i % 5 == 0)
            ds.fieldByName("cstmr_note")
                .setAsString(QStringLiteral("Stand %1, needs power").arg(i));
        ds.post();
    }
    ds.saveToFile(path);
}

void writeAddresses(const QString& path) {
    ClientDataSet ds(QStringLiteral("addresses"));
    FieldDefs& d = ds.fieldDefs();
    d.add("cstmr_addr_key", FieldType::Integer, 0, true);
    d.add("cstmr_key", FieldType::Integer);
    d.add("cstmr_addr_kind", FieldType::String, 10);
    d.add("cstmr_addr_street", FieldType::String, 60);
    d.add("cstmr_addr_city", FieldType::String, 40);
    d.add("cstmr_addr_state", FieldType::String, 20);
    d.add("cstmr_addr_zip", FieldType::String, 10);
    d.add("cstmr_addr_country", FieldType::String, 30);
    ds.createDataSet();
    ds.logChanges = false;
    // Three rows per member, 300,000 in a measured run.
    for (int i = 0; i < kMembers * kAddressesPerMember; ++i) {
        ds.append();
        ds.fieldByName("cstmr_addr_key").setAsInteger(i + 1);
        // Integer division ties rows 0, 1 and 2 to member 1 and row 3 to member 2, matching the
        // keys that writeMembers gives.
        ds.fieldByName("cstmr_key").setAsInteger(i / kAddressesPerMember + 1);
        ds.fieldByName("cstmr_addr_kind")
            .setAsString(QStringList{"Home", "Work", "Mail"}.at(i % kAddressesPerMember));
        ds.fieldByName("cstmr_addr_street").setAsString(QStringLiteral("%1 Main Street").arg(i));
        ds.fieldByName("cstmr_addr_city").setAsString(QStringLiteral("City%1").arg(i % 5003));
        ds.fieldByName("cstmr_addr_state").setAsString(QStringLiteral("S%1").arg(i % 50));
        // The codes run from 10000 to 99998 and then start again at 10000.
        ds.fieldByName("cstmr_addr_zip").setAsString(QString::number(10000 + i % 89999));
        // Rows whose index divides by 7 (0, 7, 14…) get Norway, one in seven; the others get
        // Switzerland.
        ds.fieldByName("cstmr_addr_country").setAsString(i % 7 ? "Switzerland" : "Norway");
        ds.post();
    }
    ds.saveToFile(path);
}

// The data folder is what the engine backs up. The drive folder takes its archives and zip's
// archive, and the temp folder serves as the program's temporary folder.
struct BenchFolders {
    bench_main::TemporaryFolder root;
    QString data;
    QString drive;

    BenchFolders() {
        data = root.path() + QStringLiteral("/Pavilo/1.0.0/");
        drive = root.path() + QStringLiteral("/drive/");
        bench_main::makeFolder(data);
        bench_main::makeFolder(drive);
        bench_main::makeFolder(root.path() + QStringLiteral("/temp"));
        writeMembers(data + QStringLiteral("cdsCUSTOMER.xml"));
        writeAddresses(data + QStringLiteral("cdsCUSTOMER_ADDRESS.xml"));
        // The engine finds its folders and store mode through these globals, so they are set
        // before any benchmark makes an engine.
        ProgramDataPath = data;
        ProgramTempPath = root.path() + QStringLiteral("/temp/");
        DataStoreMode = StoreDemonstration;
        // The two file sizes go to the standard error, next to the library's report, so the
        // archive sizes can be compared with them.
        std::fprintf(stderr, "data folder: %lld + %lld bytes\n",
                     static_cast<long long>(QFileInfo(data + "cdsCUSTOMER.xml").size()),
                     static_cast<long long>(QFileInfo(data + "cdsCUSTOMER_ADDRESS.xml").size()));
    }
};

// Made on the first call and kept for the whole run, so the data is written once and every
// benchmark works on the same folders.
BenchFolders& folders() {
    static BenchFolders instance;
    return instance;
}

void runTool(benchmark::State& state, const QString& program, const QStringList& arguments,
             const QString& workingDirectory) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // waitForFinished(-1) waits with no time limit. A tool that does not start, or that exits with
    // a non-zero code, becomes the benchmark's error.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        state.SkipWithError((program + " failed").toUtf8().constData());
}

void BM_EngineBackup(benchmark::State& state) {
    BenchFolders& f = folders();
    TDataModule_BackupAndRestore engine;
    for (auto _ : state) {
        QString result;
        // state.range(0) is the engine's compression level, 0, 1 or 2; the first argument 0 asks
        // for a backup.
        engine.BeginDatabaseProcess(0, f.drive, result, nullptr, static_cast<int>(state.range(0)),
                                    false);
        // A non-empty result is the engine's message for a backup that failed.
        if (!result.isEmpty())
            state.SkipWithError(result.toUtf8().constData());
    }
    state.counters["archive_bytes"] =
        static_cast<double>(QFileInfo(f.drive + BackupArchiveBaseName).size());
}

void BM_ZipCommand(benchmark::State& state) {
    BenchFolders& f = folders();
    const QString level = QStringLiteral("-%1").arg(state.range(0));
    const QString archive = f.drive + QStringLiteral("bench.zip");
    for (auto _ : state) {
        // zip adds to an archive that already exists, so the old one is removed and every
        // iteration writes a whole new archive.
        QFile::remove(archive);
        runTool(state, QStringLiteral("zip"),
                {QStringLiteral("-q"), QStringLiteral("-r"), level, archive, QStringLiteral(".")},
                f.data);
    }
    state.counters["archive_bytes"] = static_cast<double>(QFileInfo(archive).size());
}

void BM_EngineRestore(benchmark::State& state) {
    BenchFolders& f = folders();
    TDataModule_BackupAndRestore engine;
    QString result;
    // Before the loop and outside the clock, one backup at the level being measured makes the
    // archive that each timed restore reads. The first argument 1 asks for a restore.
    engine.BeginDatabaseProcess(0, f.drive, result, nullptr, static_cast<int>(state.range(0)),
                                false);
    for (auto _ : state) {
        engine.BeginDatabaseProcess(1, f.drive, result, nullptr, 0, false);
        if (!result.isEmpty())
            state.SkipWithError(result.toUtf8().constData());
    }
}

void BM_UnzipCommand(benchmark::State& state) {
    BenchFolders& f = folders();
    const QString archive = f.drive + QStringLiteral("bench.zip");
    const QString level = QStringLiteral("-%1").arg(state.range(0));
    // One archive is made at the measured level before the loop, so only the extraction is timed.
    QFile::remove(archive);
    runTool(state, QStringLiteral("zip"),
            {QStringLiteral("-q"), QStringLiteral("-r"), level, archive, QStringLiteral(".")},
            f.data);
    const QString target = f.root.path() + QStringLiteral("/unzipped");
    for (auto _ : state) {
        // The earlier extraction is removed so that each run writes every file again; -o still
        // lets unzip overwrite without asking.
        QDir(target).removeRecursively();
        runTool(state, QStringLiteral("unzip"),
                {QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), target},
                f.root.path());
    }
}

// Compression levels as the engine numbers them (0 none, 1 quick, 2 maximum) and as zip's.
PAVILO_BENCHMARK(BM_EngineBackup)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_main::iterations(3));
// The zip levels 0, 1 and 9 line up with the engine's none, quick and maximum. Real time is
// measured because the work happens in child processes, whose CPU time is not counted for this
// one.
PAVILO_BENCHMARK(BM_ZipCommand)
    ->Arg(0)
    ->Arg(1)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_main::iterations(3));
// The argument chooses the compression level of the archive that is made before the timed
// restores.
PAVILO_BENCHMARK(BM_EngineRestore)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_main::iterations(3));
PAVILO_BENCHMARK(BM_UnzipCommand)
    ->Arg(0)
    ->Arg(1)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_main::iterations(3));

} // namespace

int main(int argc, char** argv) {
    // This check runs before Qt is started, so that Qt never looks for its own folders in a TMPDIR
    // that does not exist.
    if (!bench_main::temporaryFolderExists())
        return 1;
    QCoreApplication application(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
