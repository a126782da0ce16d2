// The connections' user names and passwords: kept in one private file of the installation,
// never shown by the trace, the messages or any other file.

#include "datastore/DataStoreCredentials.h"
#include "datastore/store_choice_Fixture.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace pavilo::test {
namespace {

using DataStoreCredentials::Store;

// Only the nine permission bits are kept, so 0600 means read and write for the owner alone. A
// failed stat gives -1, which no expected mode equals, so a missing file fails the check.
int permissionBits(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// The paths of the files below the folder that hold the text.
QStringList filesHolding(const QString& folder, const QString& text) {
    QStringList paths;
    const QHash<QString, QByteArray> files = filesBelow(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Raw file bytes are matched against the UTF-8 form of the text, so binary and XML files
        // are searched alike.
        if (it.value().contains(text.toUtf8()))
            paths << it.key();
    }
    return paths;
}

} // namespace

TEST_F(StoreChoiceTest, TheFileStartsPrivateWithValuesThatOpenTheStoresOfThisMachine) {
    // In the fixture's fresh folder this read is the first use of the file. The checks below pin
    // its starting values: SYSDBA with an empty password for InterBase, and no user name for
    // Blackfish.
    const DataStoreCredentials::Credentials interbase =
        DataStoreCredentials::Read(Store::InterBase);

    EXPECT_EQ(permissionBits(DataStoreCredentials::FileName()), 0600);
    EXPECT_EQ(interbase.userName, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(interbase.password.isEmpty());
    EXPECT_TRUE(DataStoreCredentials::Read(Store::Blackfish).userName.isEmpty());

    // The embedded Firebird store and the SQLite store open with them.
    createStore(StoreKind::Firebird);
    createStore(StoreKind::Sqlite);
    // The parameters are set only after both store files exist. If the InterBase evaluation fails,
    // the connection messages are printed with the assertion.
    setConnectionParameters();
    EXPECT_TRUE(database().EvaluateInterBase())
        << database().ConnectionMessages->join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(database().EvaluateBlackfish());
}

TEST_F(StoreChoiceTest, AFileOthersCouldReadIsClosedToThem) {
    DataStoreCredentials::Read(Store::MySQL);
    // The file is opened to group and others (0644); the next read must narrow it back to 0600, so
    // the mode is enforced on a later read and not only when the file is made.
    ASSERT_EQ(::chmod(QFile::encodeName(DataStoreCredentials::FileName()).constData(), 0644), 0);

    DataStoreCredentials::Read(Store::MySQL);

    EXPECT_EQ(permissionBits(DataStoreCredentials::FileName()), 0600);
}

TEST_F(StoreChoiceTest, ValuesOfTheFileReachTheConnections) {
    writeCredentials(QStringLiteral("MySQL"), QStringLiteral("showdesk"),
                     QStringLiteral("Tulip-7-Meadow"));

    // The MySQL user name and password must come from the credentials file section written above,
    // and rewriting that file through the ini helper must still leave it private.
    database().SetMySQLConnectionParameters(QStringLiteral("PAVILO"));

    EXPECT_EQ(database().SQLConnection_MySQL.param(QStringLiteral("USER_NAME")),
              QStringLiteral("showdesk"));
    EXPECT_EQ(database().SQLConnection_MySQL.param(QStringLiteral("PASSWORD")),
              QStringLiteral("Tulip-7-Meadow"));
    EXPECT_EQ(permissionBits(DataStoreCredentials::FileName()), 0600);
}

TEST_F(StoreChoiceTest, NoCredentialInTheTraceTheMessagesOrAnyOtherFile) {
    // The test is skipped where no MariaDB test server is configured.
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    createStore(StoreKind::MariaDb);
    createStore(StoreKind::Firebird);
    // The MariaDB account with a wrong password: the server refuses it and says so.
    const QString mySqlUser = qEnvironmentVariable("PAVILO_TEST_MYSQL_USER");
    const QString mySqlPassword = QStringLiteral("Wrong-Marigold-41");
    // This overwrites the real account password that createStore wrote, so the server refuses the
    // login.
    writeCredentials(QStringLiteral("MySQL"), mySqlUser, mySqlPassword);
    // The embedded engine checks no password, so a secret one still opens the file.
    const QString interbasePassword = QStringLiteral("Quiet-Harbour-93");
    writeCredentials(QStringLiteral("InterBase"), QStringLiteral("SYSDBA"), interbasePassword);
    writeCredentials(QStringLiteral("Blackfish"), QStringLiteral("Heron-user-55"),
                     QStringLiteral("Heron-pass-56"));
    writeBriefcaseFiles();
    setConnectionParameters();

    // With MySQL refused and briefcase files present, the connection must still succeed and end in
    // StoreConvertInterBase. Population and XML generation then run with every credential in use
    // before the trace is saved.
    EXPECT_TRUE(database().SetDataStoreConnection());
    EXPECT_EQ(DataStoreMode, StoreConvertInterBase);
    database().PopulateServerTables();
    database().GenerateXMLDataSets();
    debug_->SaveTraceLog(ProgramDataPath + QStringLiteral("trace.log"));

    const QStringList lines = traceLines();
    const QStringList& messages = *database().ConnectionMessages;
    // The refusal must be reported and DATABASE= must be traced, yet no USER_NAME= or PASSWORD=
    // line may appear. This shows that credentials are filtered out rather than the trace being
    // empty.
    EXPECT_FALSE(messages.filter(QStringLiteral("MySQL ")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("PASSWORD=")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("USER_NAME=")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("DATABASE=")).isEmpty());
    // The user names are included here, so they must stay out of the trace and the messages as
    // well as the passwords.
    for (const QString& secret : {mySqlPassword, interbasePassword, QStringLiteral("Heron-user-55"),
                                  QStringLiteral("Heron-pass-56"), mySqlUser}) {
        EXPECT_TRUE(lines.filter(secret).isEmpty()) << secret.toStdString();
        EXPECT_TRUE(messages.filter(secret).isEmpty()) << secret.toStdString();
    }
    // Only the passwords are searched in files. Every file under the data and config homes that
    // holds one must be the credentials file itself, compared by canonical path so that another
    // spelling of the same path still matches.
    for (const QString& secret :
         {mySqlPassword, interbasePassword, QStringLiteral("Heron-pass-56")}) {
        const QStringList holders =
            filesHolding(dataHome(), secret) + filesHolding(configHome(), secret);
        for (const QString& path : holders)
            EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
                      QFileInfo(DataStoreCredentials::FileName()).canonicalFilePath())
                << path.toStdString();
    }
}

} // namespace pavilo::test
