// The road to a MariaDB server as an organiser takes it: pavilo-create-store makes the store
// and records it for the program, and the next plain start asks whether to copy the briefcase
// files into it.
#include "ProgramProcess.h"
#include "datastore/CreateStoreRun.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlScript.h"
#include "records/DemonstrationShow.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace pavilo::test {
namespace {

int permissionBits(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

} // namespace

TEST_F(ProgramProcess, AMariaDbStoreMadeByTheCommandIsWhatTheNextStartOffersToCopyInto) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    // The command always makes "PAVILO"; this is the one test on the shared server that uses
    // that name, and it leaves no database behind.
    sql::SqlConnection admin;
    configureMariaDbServer(admin);
    const QString host = admin.param("HOSTNAME");
    const QString user = admin.param("USER_NAME");
    const QString password = admin.param("PASSWORD");
    sql::SqlConnection probe;
    configureMariaDbServer(probe);
    probe.setParam("DATABASE", "PAVILO");
    try {
        probe.setConnected(true);
        GTEST_SKIP() << "the test server already has a database PAVILO";
    } catch (const sql::SqlError&) {
    }
    admin.setConnected(true);
    struct Cleanup {
        sql::SqlConnection& admin;
        ~Cleanup() {
            try {
                sql::executeScript(admin, "DROP DATABASE IF EXISTS PAVILO");
            } catch (const std::exception&) {
            }
        }
    } cleanup{admin};

    ASSERT_TRUE(copyDemonstrationShow(dataFolder()));
    const QString settings = configurationFolder() + "PAVILO.ini";
    const QString credentials = configurationFolder() + "PAVILO.credentials";
    writeFile(settings,
              "; the organiser's note\n[Form_Main]\nLeft=10\n[MySQL]\nTimeoutSeconds=20\n");

    QProcessEnvironment withPassword = environment();
    withPassword.insert("PAVILO_DB_PASSWORD", password);
    const CommandResult made = runCreateStore({"--mariadb", host, user}, {}, withPassword);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_FALSE(made.output.contains(password));
    EXPECT_TRUE(made.output.contains("offers to copy them into it")) << made.output.toStdString();

    // The server in the settings file beside what it held; the account only in the private
    // credentials file, whose other sections keep their first values.
    ini::IniFile written(settings);
    ASSERT_EQ(written.load(), ini::IniFile::LoadResult::Loaded);
    EXPECT_EQ(written.readString("MySQL", "HostAddress"), host);
    EXPECT_EQ(written.readString("MySQL", "TimeoutSeconds"), "20");
    EXPECT_EQ(written.readString("Form_Main", "Left"), "10");
    EXPECT_TRUE(written.text().startsWith("; the organiser's note\n"));
    EXPECT_FALSE(contentsOf(settings).contains(password.toUtf8()));
    EXPECT_EQ(permissionBits(credentials), 0600);
    ini::IniFile account(credentials);
    ASSERT_EQ(account.load(), ini::IniFile::LoadResult::Loaded);
    EXPECT_EQ(account.readString("MySQL", "UserName"), user);
    EXPECT_EQ(account.readString("MySQL", "Password"), password);
    EXPECT_EQ(account.readString("InterBase", "UserName"), "SYSDBA");

    // Again: the store exists, so nothing is made and neither file changes.
    const QByteArray settingsBefore = contentsOf(settings);
    const QByteArray credentialsBefore = contentsOf(credentials);
    QProcessEnvironment typed = environment();
    typed.remove("PAVILO_DB_PASSWORD");
    const CommandResult again =
        runCreateStore({"--mariadb", host, user}, password.toUtf8() + '\n', typed);
    EXPECT_EQ(again.exitCode, 1) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains("already holds")) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(password));
    EXPECT_EQ(contentsOf(settings), settingsBefore);
    EXPECT_EQ(contentsOf(credentials), credentialsBefore);

    // The next plain start: the empty server beside the demonstration files brings the copy
    // question, which the request to end answers with Cancel.
    QProcess& program = start({"/DEBUG"});
    ASSERT_TRUE(waitUntilListening(program)) << program.readAllStandardError().toStdString();
    expectEndsOnRequest(program);
    const QString log = QString::fromUtf8(contentsOf(root + "/work/PV Log Debug File.txt"));
    EXPECT_TRUE(log.contains("BEG    TForm_Main.ActivateConversionMode")) << log.toStdString();
}

} // namespace pavilo::test
