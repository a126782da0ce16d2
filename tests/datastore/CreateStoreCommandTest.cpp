// pavilo-create-store as an organiser runs it: the store lands in the data folder, a second
// run refuses, the password never shows.

#include "ExpectedStoreTables.h"
#include "StoreRows.h"
#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlScript.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using pavilo::sql::SqlConnection;
using pavilo::test::StoreKind;

namespace {

struct CommandResult {
    int exitCode = -1;
    QString output; // standard output and error together
};

CommandResult
runCommand(const QStringList& arguments, const QByteArray& input = QByteArray(),
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PAVILO_CREATE_STORE_PROGRAM), arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    CommandResult run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QString dataFolder() {
    return pavilo::test::dataHome() + QStringLiteral("/Corvane PC Services/Pavilo/") +
           QStringLiteral(PAVILO_VERSION) + QLatin1Char('/');
}

QByteArray hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct FileCase {
    const char* option;
    const char* fileName;
    StoreKind engine;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.option;
}

class CreateFileStoreCommand : public ::testing::TestWithParam<FileCase> {};

TEST_P(CreateFileStoreCommand, CreatesAUsableStoreInTheDataFolderAndRefusesASecondRun) {
    const QString path = dataFolder() + QString::fromLatin1(GetParam().fileName);
    ASSERT_FALSE(QFileInfo::exists(path));

    const CommandResult first = runCommand({QString::fromLatin1(GetParam().option)});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QDir::toNativeSeparators(path)))
        << first.output.toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());

    {
        // Usable: every table opens, and a row goes in and comes back.
        SqlConnection store;
        store.driverName = GetParam().engine == StoreKind::Firebird
                               ? QStringLiteral("Interbase")
                               : QStringLiteral("BlackfishSQL");
        store.setParam(QStringLiteral("DATABASE"), path);
        store.setParam(QStringLiteral("USER_NAME"), QStringLiteral("SYSDBA"));
        store.setConnected(true);
        for (const auto& table : expected::storeTables())
            EXPECT_TRUE(store_test::readRows(store, QString::fromLatin1(table.name)).isEmpty())
                << table.name;
        store_test::insertRow(store, QStringLiteral("SYS_USE"),
                              {{QStringLiteral("sys_use_key"), QStringLiteral("LastBackup")}});
        EXPECT_EQ(store_test::readRows(store, QStringLiteral("SYS_USE")).size(), 1);
    }

    const QByteArray before = hashOf(path);
    const CommandResult second = runCommand({QString::fromLatin1(GetParam().option)});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.output.contains(QStringLiteral("already exists")))
        << second.output.toStdString();
    EXPECT_EQ(hashOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, CreateFileStoreCommand,
                         ::testing::Values(FileCase{"--firebird", "PAVILO.IB", StoreKind::Firebird},
                                           FileCase{"--sqlite", "PAVILO.jds", StoreKind::Sqlite}),
                         [](const auto& info) {
                             return std::string(pavilo::test::storeKindName(info.param.engine));
                         });

TEST(CreateStoreCommand, WrongArgumentsShowTheUsageAndCreateNothing) {
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("--oracle")},
        {QStringLiteral("--sqlite"), QStringLiteral("extra")},
        {QStringLiteral("--mariadb"), QStringLiteral("localhost")},
        {QStringLiteral("--mariadb"), QStringLiteral("localhost:99999"), QStringLiteral("me")},
        {QStringLiteral("--mariadb"), QStringLiteral("localhost"), QStringLiteral(" ")},
    };
    for (const QStringList& arguments : cases) {
        const CommandResult run = runCommand(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("Usage:"))) << run.output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST(CreateStoreCommand, MissingDefinitionsAreNamed) {
    // A copy of the program without its DDL folder beside it.
    const QString lonely = QDir(pavilo::test::sandboxPath()).filePath(QStringLiteral("lonely"));
    QDir().mkpath(lonely);
    const QString program = lonely + QStringLiteral("/pavilo-create-store");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAVILO_CREATE_STORE_PROGRAM), program));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("--sqlite")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAll()).contains(QStringLiteral("sqlite.sql")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("PAVILO.jds")));
}

class CreateMariaDbStoreCommand : public ::testing::Test {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
        pavilo::test::configureMariaDbServer(admin_);
        host_ = admin_.param(QStringLiteral("HOSTNAME"));
        user_ = admin_.param(QStringLiteral("USER_NAME"));
        password_ = admin_.param(QStringLiteral("PASSWORD"));
        admin_.setConnected(true);
    }
    QProcessEnvironment withoutPassword() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PAVILO_DB_PASSWORD"));
        return environment;
    }

    SqlConnection admin_;
    QString host_, user_, password_;
};

TEST_F(CreateMariaDbStoreCommand, AWrongPasswordFromStandardInputCreatesNothingAndIsNotShown) {
    const QString wrong = QStringLiteral("Not-The-Password-0815");
    const CommandResult run = runCommand({QStringLiteral("--mariadb"), host_, user_},
                                         wrong.toUtf8() + '\n', withoutPassword());
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(wrong)) << run.output.toStdString();
}

TEST_F(CreateMariaDbStoreCommand, CreatesDatabasePaviloAndRefusesASecondRun) {
    // The command always makes "PAVILO"; this is the one test on the shared server that
    // uses that name, and it leaves no database behind.
    SqlConnection probe;
    pavilo::test::configureMariaDbServer(probe);
    probe.setParam(QStringLiteral("DATABASE"), QStringLiteral("PAVILO"));
    bool exists = true;
    try {
        probe.setConnected(true);
    } catch (const pavilo::sql::SqlError&) {
        exists = false;
    }
    if (exists)
        GTEST_SKIP() << "the test server already has a database PAVILO";

    struct Cleanup {
        SqlConnection& admin;
        ~Cleanup() {
            try {
                pavilo::sql::executeScript(admin, QStringLiteral("DROP DATABASE IF EXISTS PAVILO"));
            } catch (const std::exception&) {
            }
        }
    } cleanup{admin_};

    auto environment = withoutPassword();
    environment.insert(QStringLiteral("PAVILO_DB_PASSWORD"), password_);
    const CommandResult first =
        runCommand({QStringLiteral("--mariadb"), host_, user_}, {}, environment);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains(password_));

    SqlConnection store;
    pavilo::test::configureMariaDbServer(store);
    store.setParam(QStringLiteral("DATABASE"), QStringLiteral("PAVILO"));
    store.setConnected(true);
    for (const auto& table : expected::storeTables())
        EXPECT_FALSE(pavilo::sql::readTableColumns(pavilo::sql::Engine::MariaDb, store.database(),
                                                   QString::fromLatin1(table.name))
                         .isEmpty())
            << table.name;

    // The second run reads the password from standard input.
    const CommandResult second = runCommand({QStringLiteral("--mariadb"), host_, user_},
                                            password_.toUtf8() + '\n', withoutPassword());
    EXPECT_EQ(second.exitCode, 1) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("already holds")))
        << second.output.toStdString();
    EXPECT_FALSE(second.output.contains(password_));
}

} // namespace
