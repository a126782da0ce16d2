// Every benchmark program, run as a check (PAVILO_BENCH_QUICK: each benchmark's work once on
// its smallest sizes), in an empty working folder of its own: it reports one whole row per
// benchmark in each format, writes nothing where it was started, and ends with an error when a
// benchmark cannot do its work or when nothing matches the filter.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The paths of the benchmark programs that the build made.
std::vector<std::string> benchmarkPrograms() {
    QFile list(QStringLiteral(PAVILO_BENCHMARK_PROGRAM_LIST));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> programs;
    for (const QString& path : QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts))
        programs.push_back(path.toStdString());
    return programs;
}

QString programName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// The records of a CSV text: fields split at commas outside quotes, "" a quote inside them.
QList<QStringList> csvRecords(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\n') {
            records << (record << field);
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

struct Finished {
    bool exitedNormally = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class BenchmarkProgram : public ::testing::TestWithParam<std::string> {
protected:
    // Runs the program as a check in the empty working folder, with `environment` added to
    // the test's own and the variables named in `unset` taken from it.
    Finished run(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment(),
                 const QStringList& unset = {}) const {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(QStringLiteral("PAVILO_BENCH_QUICK"), QStringLiteral("1"));
        for (const QString& name : environment.keys())
            all.insert(name, environment.value(name));
        for (const QString& name : unset)
            all.remove(name);
        QProcess process;
        process.setProcessEnvironment(all);
        process.setWorkingDirectory(working.path());
        process.start(QString::fromStdString(GetParam()), arguments);
        Finished finished;
        if (!process.waitForFinished(240000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end within four minutes";
        }
        finished.exitedNormally = process.exitStatus() == QProcess::NormalExit;
        finished.exitCode = process.exitCode();
        finished.out = QString::fromUtf8(process.readAllStandardOutput());
        finished.err = QString::fromUtf8(process.readAllStandardError());
        return finished;
    }

    // The names of the program's benchmarks, as it lists them.
    QStringList benchmarkNames() const {
        const Finished listed = run({QStringLiteral("--benchmark_list_tests=true")});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        return listed.out.split(u'\n', Qt::SkipEmptyParts);
    }

    void expectNothingInTheWorkingFolder() const {
        const QStringList left =
            QDir(working.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty())
            << "left in the working folder: " << left.join(QStringLiteral(", ")).toStdString();
    }

    // Where a folder with an empty path would have been made.
    void expectNothingNewAtTheRoot() const {
        QStringList added = rootEntries();
        for (const QString& entry : rootBefore)
            added.removeAll(entry);
        EXPECT_TRUE(added.isEmpty())
            << "made at the root: " << added.join(QStringLiteral(", ")).toStdString();
    }

    static QStringList rootEntries() {
        return QDir(QStringLiteral("/"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    void SetUp() override {
        rootBefore = rootEntries();
        ASSERT_TRUE(working.isValid() && elsewhere.isValid());
    }

    // The key requests need the MariaDB test server that tools/test-services.sh starts.
    bool lacksItsServer() const {
        return programName(GetParam()) == u"pavilo_bench_shared_keys" &&
               qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_PORT");
    }

    QTemporaryDir working;
    QTemporaryDir elsewhere;
    QStringList rootBefore;
};

// The CSV that a run printed: a header, then one whole row per benchmark named, in order, each
// with its error (empty when it ran) handed to `checkError`.
template <typename CheckError>
void expectCsvRows(const QString& csv, const QStringList& names, CheckError checkError) {
    const QList<QStringList> records = csvRecords(csv);
    ASSERT_FALSE(records.isEmpty()) << "no CSV";
    const QStringList& header = records.front();
    ASSERT_GE(header.size(), 10) << header.join(u',').toStdString();
    EXPECT_EQ(header.mid(0, 10).join(u','),
              u"name,iterations,real_time,cpu_time,time_unit,bytes_per_second,"
              u"items_per_second,label,error_occurred,error_message");
    ASSERT_EQ(records.size() - 1, names.size()) << csv.toStdString();
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& row = records[i];
        EXPECT_EQ(row.value(0), names[i - 1]);
        const bool failed = row.value(8) == u"true";
        checkError(row.value(0), failed ? row.value(9) : QString());
        if (!failed) {
            EXPECT_EQ(row.size(), header.size()) << row.join(u',').toStdString();
            EXPECT_GT(row.value(1).toLongLong(), 0) << row.join(u',').toStdString();
        }
    }
}

// Run whole, with a temporary folder of its own and no XDG_RUNTIME_DIR (where Qt would make its
// runtime folder in the temporary folder): nothing is left in either folder.
TEST_P(BenchmarkProgram, ReportsEveryBenchmarkAsCsvAndJson) {
    if (lacksItsServer())
        GTEST_SKIP() << "no MariaDB test server";
    const QStringList names = benchmarkNames();
    ASSERT_FALSE(names.isEmpty());
    const QString json = elsewhere.filePath(QStringLiteral("run.json"));
    const QString temporary = elsewhere.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    const Finished finished = run(
        {QStringLiteral("--benchmark_format=csv"), QStringLiteral("--benchmark_min_time=0.000001"),
         QStringLiteral("--benchmark_out=") + json, QStringLiteral("--benchmark_out_format=json")},
        environment, {QStringLiteral("XDG_RUNTIME_DIR")});
    ASSERT_TRUE(finished.exitedNormally) << finished.err.toStdString();
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    expectCsvRows(finished.out, names, [](const QString& name, const QString& error) {
        EXPECT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
    });

    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray runs = QJsonDocument::fromJson(file.readAll())[u"benchmarks"].toArray();
    QStringList reported;
    for (const QJsonValue& r : runs) {
        reported << r[u"name"].toString();
        EXPECT_FALSE(r[u"error_occurred"].toBool()) << r[u"error_message"].toString().toStdString();
    }
    EXPECT_EQ(reported, names);
    expectNothingInTheWorkingFolder();
    const QStringList left = QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << "left in TMPDIR: "
                                << left.join(QStringLiteral(", ")).toStdString();
}

// A TMPDIR that names no folder (which Qt would take for the filesystem's root) stops the
// program before anything runs, with a message naming it.
TEST_P(BenchmarkProgram, RefusesATemporaryFolderThatDoesNotExist) {
    const QString missing = elsewhere.filePath(QStringLiteral("missing/tmp"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), missing);
    const Finished finished = run(
        {QStringLiteral("--benchmark_format=csv"), QStringLiteral("--benchmark_min_time=0.000001")},
        environment);
    ASSERT_TRUE(finished.exitedNormally) << finished.err.toStdString();
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_TRUE(finished.out.isEmpty()) << finished.out.toStdString();
    EXPECT_TRUE(finished.err.contains(QStringLiteral("no temporary folder could be made in ") +
                                      missing + QStringLiteral(": there is no such folder")))
        << finished.err.toStdString();
    expectNothingInTheWorkingFolder();
    expectNothingNewAtTheRoot();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A benchmark that cannot make its temporary folder (in a folder where nothing can be made)
// ends with an error naming the folder, its row written, the others run; the program ends with
// 1, naming each that failed. A benchmark that writes no file runs as ever.
TEST_P(BenchmarkProgram, EndsEveryBenchmarkThatCannotMakeItsFolderWithAnError) {
    if (lacksItsServer())
        GTEST_SKIP() << "no MariaDB test server";
    const QStringList names = benchmarkNames();
    ASSERT_FALSE(names.isEmpty());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
    const Finished finished = run(
        {QStringLiteral("--benchmark_format=csv"), QStringLiteral("--benchmark_min_time=0.000001")},
        environment);
    ASSERT_TRUE(finished.exitedNormally) << finished.err.toStdString();
    int failures = 0;
    expectCsvRows(finished.out, names, [&](const QString& name, const QString& error) {
        if (error.isEmpty())
            return;
        ++failures;
        EXPECT_TRUE(error.startsWith(u"no temporary folder could be made in /proc: "))
            << name.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(finished.err.contains(name + QStringLiteral(": ") + error))
            << finished.err.toStdString();
    });
    EXPECT_EQ(finished.exitCode, failures > 0 ? 1 : 0) << finished.err.toStdString();
    expectNothingInTheWorkingFolder();
    expectNothingNewAtTheRoot();
}

TEST_P(BenchmarkProgram, EndsWithAnErrorWhenNothingMatchesTheFilter) {
    const Finished finished = run({QStringLiteral("--benchmark_format=csv"),
                                   QStringLiteral("--benchmark_filter=^NoSuchBenchmark$")});
    ASSERT_TRUE(finished.exitedNormally) << finished.err.toStdString();
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_TRUE(finished.err.contains(u"NoSuchBenchmark")) << finished.err.toStdString();
    expectNothingInTheWorkingFolder();
}

INSTANTIATE_TEST_SUITE_P(All, BenchmarkProgram, ::testing::ValuesIn(benchmarkPrograms()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programName(info.param).toStdString();
                         });

// A CSV file (--benchmark_out) also names in its header the counters of every benchmark, which
// differ between the tape's benchmarks, beside the console's report.
TEST(BenchmarkCsvFile, HoldsEveryBenchmarksCounters) {
    const std::vector<std::string> programs = benchmarkPrograms();
    const auto tape = std::find_if(programs.begin(), programs.end(), [](const std::string& p) {
        return programName(p) == u"pavilo_bench_tape";
    });
    ASSERT_NE(tape, programs.end());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("run.csv"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PAVILO_BENCH_QUICK"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(*tape), {QStringLiteral("--benchmark_min_time=0.000001"),
                                                  QStringLiteral("--benchmark_out=") + csv,
                                                  QStringLiteral("--benchmark_out_format=csv")});
    ASSERT_TRUE(process.waitForFinished(240000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().contains("BM_RollBackFirstLine"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> records = csvRecords(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(records.size(), 4);
    const QStringList counters = records.front().mid(10);
    EXPECT_EQ(counters, (QStringList{"cut keys", "keys", "lines"}));
    for (const QStringList& row : records)
        EXPECT_EQ(row.size(), records.front().size()) << row.join(u',').toStdString();
}

} // namespace
