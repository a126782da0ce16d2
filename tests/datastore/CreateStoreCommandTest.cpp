// pavilo-create-store as an organiser runs it: the store lands in the data folder, a second
// run refuses, the password never shows, settings that name another MariaDB server stay as
// they are. (The MariaDB store it makes is followed to the next start in the store choice
// tests.)

#include "CreateStoreRun.h"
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

using pavilo::test::CommandResult;
using pavilo::test::runCreateStore;

// The program folder under the test's XDG data home; it ends in '/', so a file name can be
// appended directly.
QString dataFolder() {
    return pavilo::test::programFolderBelow(pavilo::test::dataHome());
}

// SHA-256 of the file's bytes, or an empty array when it cannot be opened, so a file that has
// vanished never matches an earlier hash.
QByteArray hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The command line option to pass, the file name expected in the data folder, and the engine that
// chooses the driver used to open the result.
struct FileCase {
    const char* option;
    const char* fileName;
    StoreKind engine;
};

// gtest prints the option in test output instead of the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.option;
}

class CreateFileStoreCommand : public ::testing::TestWithParam<FileCase> {};

TEST_P(CreateFileStoreCommand, CreatesAUsableStoreInTheDataFolderAndRefusesASecondRun) {
    const QString path = dataFolder() + QString::fromLatin1(GetParam().fileName);
    // No file may exist beforehand; otherwise the first run would fail and the refusal check would
    // mean nothing.
    ASSERT_FALSE(QFileInfo::exists(path));

    const CommandResult first = runCreateStore({QString::fromLatin1(GetParam().option)});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    // The command reports where it put the store, in the platform's native separators.
    EXPECT_TRUE(first.output.contains(QDir::toNativeSeparators(path)))
        << first.output.toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());

    {
        // Usable: every table opens, and a row goes in and comes back.
        SqlConnection store;
        // A Firebird file opens through the "Interbase" driver and the other file kind through
        // "BlackfishSQL".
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

    // The hash is taken before the second run, so a refused run is shown to leave every byte as it
    // was.
    const QByteArray before = hashOf(path);
    const CommandResult second = runCreateStore({QString::fromLatin1(GetParam().option)});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.output.contains(QStringLiteral("already exists")))
        << second.output.toStdString();
    EXPECT_EQ(hashOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, CreateFileStoreCommand,
                         ::testing::Values(FileCase{"--firebird", "PAVILO.IB", StoreKind::Firebird},
                                           FileCase{"--sqlite", "PAVILO.jds", StoreKind::Sqlite}),
                         [](const auto& info) {
                             // Instances are named after the engine, not by number.
                             return std::string(pavilo::test::storeKindName(info.param.engine));
                         });

// Each list is malformed in its own way: no engine, an unknown engine, an extra argument to
// --sqlite, a MariaDB host with no user, a port above 65535, and a blank user. Each run must exit
// with code 2 and print the usage.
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
        const CommandResult run = runCreateStore(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("Usage:"))) << run.output.toStdString();
    }
    // Not even the data folder is created.
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST(CreateStoreCommand, SettingsThatNameAnotherServerOrCannotBeReadStayAsTheyAre) {
    // Refused before the password is asked for: no server is reached, none is needed.
    const QString configuration = pavilo::test::programFolderBelow(pavilo::test::configHome());
    const QString settings = configuration + QStringLiteral("PAVILO.ini");
    const QString credentials = configuration + QStringLiteral("PAVILO.credentials");
    struct Case {
        const char* what;
        QByteArray settings;
        QByteArray credentials;
        QByteArray said;
    };
    // An unrelated section that must come through untouched alongside the MySQL settings.
    const QByteArray kept("[Form_Main]\nLeft=10\n");
    // Each case gives the settings and credentials file contents (empty means the file is not
    // written) and a phrase the refusal must contain.
    const std::vector<Case> cases{
        {"another server", kept + "[MySQL]\nHostAddress=db.example.org:3307\n", "",
         "server db.example.org:3307 (\"[MySQL] HostAddress\" of \"" + settings.toUtf8() +
             "\"), not db.example.net."},
        {"another port", "[MySQL]\nHostAddress=db.example.net:3307\n", "",
         "is set to use the MariaDB server db.example.net:3307"},
        {"an account and no host: this machine", kept, "[MySQL]\nUserName=me\n",
         "server localhost (the account in \"" + credentials.toUtf8() +
             "\" and no \"[MySQL] HostAddress\" in \"" + settings.toUtf8() + "\"), not"},
        {"another account", "[MySQL]\nHostAddress=db.example.net\n",
         "[MySQL]\nUserName=organiser\nPassword=secret\n", "as \"organiser\""},
        {"settings file unreadable", QByteArray("[MySQL]\0\n", 9), "", "cannot be read"},
        {"credentials file unreadable", kept, QByteArray("\0\0", 2), "cannot be read"},
        // Passes the check and stops at the password, which this run does not give.
        {"the same server written otherwise", kept + "[MySQL]\nHostAddress=DB.Example.NET:3306\n",
         "[MySQL]\nUserName=me\nPassword=\n", "no password given"},
    };
    auto environment = QProcessEnvironment::systemEnvironment();
    // With no password in the environment and nothing on standard input, the command could only go
    // on by asking for one.
    environment.remove(QStringLiteral("PAVILO_DB_PASSWORD"));
    for (const Case& c : cases) {
        // Each case starts from an empty configuration folder, so that files from the previous
        // case cannot leak into it.
        QDir(configuration).removeRecursively();
        if (!c.settings.isEmpty())
            pavilo::test::writeFile(settings, c.settings);
        if (!c.credentials.isEmpty())
            pavilo::test::writeFile(credentials, c.credentials);

        // Every case asks for server db.example.net with the user "me"; the files decide whether
        // that clashes with what is already set.
        const CommandResult run = runCreateStore(
            {QStringLiteral("--mariadb"), QStringLiteral("db.example.net"), QStringLiteral("me")},
            QByteArray(), environment);

        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.said)))
            << c.what << ": " << run.output.toStdString();
        // An unwritten file reads back as empty, which matches its empty case bytes, so "left
        // alone" also means "not created".
        EXPECT_EQ(pavilo::test::contentsOf(settings), c.settings) << c.what;
        EXPECT_EQ(pavilo::test::contentsOf(credentials), c.credentials) << c.what;
    }
}

TEST(CreateStoreCommand, MissingDefinitionsAreNamed) {
    // A copy of the program without its DDL folder beside it.
    const QString lonely = QDir(pavilo::test::sandboxPath()).filePath(QStringLiteral("lonely"));
    QDir().mkpath(lonely);
    // The copy has no DDL folder beside it, so it cannot find its script and must name the missing
    // file.
    const QString program = lonely + QStringLiteral("/pavilo-create-store");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAVILO_CREATE_STORE_PROGRAM), program));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("--sqlite")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAll()).contains(QStringLiteral("sqlite.sql")));
    // The failure comes before any store file is made.
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("PAVILO.jds")));
}

// Skipped unless a MariaDB server is configured for the tests. The host, user and password are
// taken from the admin connection's parameters so they can be passed on the command line.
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
    // The system environment without PAVILO_DB_PASSWORD, so that the command reads its password
    // from standard input.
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
    // The wrong password goes in on standard input, followed by a newline.
    const CommandResult run = runCreateStore({QStringLiteral("--mariadb"), host_, user_},
                                             wrong.toUtf8() + '\n', withoutPassword());
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    // The password must not appear in any output, not even in the error message.
    EXPECT_FALSE(run.output.contains(wrong)) << run.output.toStdString();
    // Nothing made, so nothing recorded either.
    const QString configuration = pavilo::test::programFolderBelow(pavilo::test::configHome());
    EXPECT_FALSE(QFileInfo::exists(configuration + QStringLiteral("PAVILO.ini")));
    EXPECT_FALSE(QFileInfo::exists(configuration + QStringLiteral("PAVILO.credentials")));
}

} // namespace
