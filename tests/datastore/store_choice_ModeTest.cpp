// Which store a run works on: the data-store mode chosen from the briefcase files and the
// servers that answer, on an embedded Firebird file, an SQLite file and the MariaDB server.

#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/StoreFallback.h"
#include "datastore/store_choice_Fixture.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace pavilo::test {
namespace {

// Each engine case runs the whole fixture set-up first, then checks the store of its parameter
// with PAVILO_SKIP_UNLESS_STORE, so the installation and its modules exist before that check.
class ServerChoiceTest : public StoreChoiceTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override {
        StoreChoiceTest::SetUp();
        PAVILO_SKIP_UNLESS_STORE(GetParam());
    }
};

// The suffix of each case's name is the store kind's name, so the cases read as
// Engines/ServerChoiceTest.Name/<kind>. gtest requires a different name for each parameter, made
// only of letters, digits and underscores.
std::string engineTestName(const ::testing::TestParamInfo<StoreKind>& info) {
    return storeKindName(info.param);
}

// There is no server store and all 26 briefcase files are present, so the choice falls to the
// files in demonstration mode and leaves the shared application connection closed.
TEST_F(StoreChoiceTest, NoServerAndAllFilesWorksOnTheBriefcaseFiles) {
    writeBriefcaseFiles();
    setConnectionParameters();

    // SetDataStoreConnection returns true when some store was chosen, here the local files.
    EXPECT_TRUE(database().SetDataStoreConnection());

    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    EXPECT_FALSE(database().SQLConnection_Application.connected());
    const QStringList& messages = *database().ConnectionMessages;
    // The briefcase files make 26 open attempts, and all 26 of them complete.
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase open attempts: 26")));
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase open complete: 26")));
    // Why InterBase did not answer, with what the organiser needs to know about Firebird.
    EXPECT_TRUE(messages
                    .filter(QRegularExpression(
                        QStringLiteral("^InterBase InterBase Installed: (True|False)$")))
                    .size() == 1)
        << messages.join(QLatin1Char('\n')).toStdString();
    // The line saying whether Firebird is running appears exactly once, like the line saying
    // whether it is installed above.
    EXPECT_EQ(messages
                  .filter(QRegularExpression(
                      QStringLiteral("^InterBase InterBase Running: (True|False)$")))
                  .size(),
              1);
    // filter matches substrings, so any line naming the SQLite ("Blackfish ") or "MySQL " store
    // counts. The two lines show that both other servers were also tried and reported.
    EXPECT_FALSE(messages.filter(QStringLiteral("Blackfish ")).isEmpty());
    EXPECT_FALSE(messages.filter(QStringLiteral("MySQL ")).isEmpty());
    // The trace names the server checks by their unit's name.
    const QStringList lines = traceLines();
    // contains compares whole lines, so each label must match its trace line exactly, including
    // the spaces after "BEG".
    for (const char* label :
         {"BEG    IBSrvUnit.InterbaseInstalled", "BEG    IBSrvUnit.InterbaseRunning"})
        EXPECT_TRUE(lines.contains(QLatin1String(label))) << label;
}

// Without VENDOR_USER the files cannot serve as a store, and no server answers. The choice
// therefore fails with StoreNone and names the missing file by its full path.
TEST_F(StoreChoiceTest, OneMissingFileAndNoServerIsNoStoreAndNamesTheFile) {
    writeBriefcaseFiles();
    // ASSERT, because the case means nothing unless the file existed and was really removed.
    ASSERT_TRUE(QFile::remove(briefcaseFile(QStringLiteral("VENDOR_USER"))));
    setConnectionParameters();

    EXPECT_FALSE(database().SetDataStoreConnection());

    EXPECT_EQ(DataStoreMode, StoreNone);
    const QStringList& messages = *database().ConnectionMessages;
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase file ") +
                                  briefcaseFile(QStringLiteral("VENDOR_USER")) +
                                  QStringLiteral(" does not exist")))
        << messages.join(QLatin1Char('\n')).toStdString();
    // 25 is the 26 files less the one removed. The opens that remain still complete and are
    // counted.
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase open complete: 25")));
}

// No files and no server here, so only the message list matters and the first result is ignored. A
// second choice on the same state must give the same count: messages appended across choices would
// double it.
TEST_F(StoreChoiceTest, EveryChoiceStartsWithEmptyMessages) {
    setConnectionParameters();
    database().SetDataStoreConnection();
    const int first = database().ConnectionMessages->size();
    database().SetDataStoreConnection();
    EXPECT_EQ(database().ConnectionMessages->size(), first);
}

// An empty server store beside a full set of valid files gives the "to convert" mode (5, 6 or 7).
// The server is connected to be checked, then every connection is closed, because the files still
// hold the work.
TEST_P(ServerChoiceTest, EmptyServerBesideValidFilesOffersTheConversionWithTheConnectionClosed) {
    createStore(GetParam());
    writeBriefcaseFiles();
    setConnectionParameters();

    EXPECT_TRUE(database().SetDataStoreConnection());

    // serverMode(engine, true) is the fixture's "to convert" mode of this engine.
    EXPECT_EQ(DataStoreMode, serverMode(GetParam(), true));
    EXPECT_FALSE(database().SQLConnection_Application.connected());
    // Each engine's own connection is checked as well as the shared one, since any of them could
    // be the one left open.
    EXPECT_FALSE(database().SQLConnection_Interbase.connected());
    EXPECT_FALSE(database().SQLConnection_Blackfish.connected());
    EXPECT_FALSE(database().SQLConnection_MySQL.connected());
    const QStringList lines = traceLines();
    // These are exact trace lines: connect, find the master tables empty, close because the files
    // are still valid, disconnect.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("################ Closing connection because XML is still valid...")));
    EXPECT_TRUE(lines.contains(QStringLiteral("###  Server master tables empty")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "################################ SERVER CONNECTED ################################")));
    EXPECT_TRUE(lines.contains(QStringLiteral("################################ SERVER "
                                              "DIS-CONNECTED ################################")));
}

// One CUSTOMER row makes the server's master tables count as populated. The server mode is then
// chosen and the shared connection stays open.
TEST_P(ServerChoiceTest, RowInAMasterTableWorksOnTheServer) {
    createStore(GetParam());
    writeBriefcaseFiles();
    // executeOnStore writes through a connection of its own, apart from the modules, before any
    // module looks at the store.
    executeOnStore(GetParam(), QStringLiteral("INSERT INTO CUSTOMER (cstmr_key, cstmr_last_name) "
                                              "VALUES (1, 'Adams')"));
    setConnectionParameters();

    EXPECT_TRUE(database().SetDataStoreConnection());

    // serverMode(engine, false) is the "connected" mode (1, 2 or 3).
    EXPECT_EQ(DataStoreMode, serverMode(GetParam(), false));
    EXPECT_TRUE(database().SQLConnection_Application.connected());
    EXPECT_TRUE(traceLines().contains(QStringLiteral("###  Server master tables NOT empty")));
}

// With a briefcase file missing, the files cannot be converted. The empty server is therefore used
// as it is, in connected mode.
TEST_P(ServerChoiceTest, EmptyServerAndAMissingFileWorksOnTheServer) {
    createStore(GetParam());
    writeBriefcaseFiles();
    ASSERT_TRUE(QFile::remove(briefcaseFile(QStringLiteral("SESSION"))));
    setConnectionParameters();

    EXPECT_TRUE(database().SetDataStoreConnection());

    EXPECT_EQ(DataStoreMode, serverMode(GetParam(), false));
    EXPECT_TRUE(database().SQLConnection_Application.connected());
}

// Four engines. The server ones are run only where their test server is available, which the SetUp
// check decides.
INSTANTIATE_TEST_SUITE_P(Engines, ServerChoiceTest,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         engineTestName);

// Each master table alone makes the server count as in use (SQLite, where stores are cheap).
class MasterTableTest : public StoreChoiceTest,
                        public ::testing::WithParamInterface<const char*> {};

// A single row in any one master table is enough. On SQLite that gives StoreBlackfish, the mode of
// the store SQLConnection_Blackfish reaches through PAVILO.jds.
TEST_P(MasterTableTest, ARowMakesTheServerCountAsInUse) {
    createStore(StoreKind::Sqlite);
    writeBriefcaseFiles();
    // fromLatin1 is enough because every statement in the list is plain ASCII.
    const QString insert = QString::fromLatin1(GetParam());
    executeOnStore(StoreKind::Sqlite, insert);
    setConnectionParameters();

    // The result is not checked, only the mode the choice leaves.
    database().SetDataStoreConnection();

    EXPECT_EQ(DataStoreMode, StoreBlackfish);
}

// Six master tables, one insert each. Each insert fills only the columns it names.
INSTANTIATE_TEST_SUITE_P(
    Masters, MasterTableTest,
    ::testing::Values(
        "INSERT INTO APPLICATION_FIELDS (application_section_key, application_field_key) "
        "VALUES ('CUSTOMER', 'Shirt size')",
        "INSERT INTO AUTO_INCREMENT (autoincrement_key, autoincrement_value) "
        "VALUES ('CUSTOMER', 2)",
        "INSERT INTO CUSTOMER (cstmr_key) VALUES (1)", "INSERT INTO VENDOR (vndr_key) VALUES (1)",
        "INSERT INTO SESSION (ssn_key) VALUES (1)",
        "INSERT INTO BUSINESS (business_key) VALUES (1)"));

// The store has only one AUTO_INCREMENT row and there are no briefcase files. The container's
// server evaluation is then read from the trace alone.
TEST_F(StoreChoiceTest, ACounterRowIsEnoughAndTheLaterMastersAreNotRead) {
    createStore(StoreKind::Sqlite);
    executeOnStore(StoreKind::Sqlite,
                   QStringLiteral("INSERT INTO AUTO_INCREMENT (autoincrement_key, "
                                  "autoincrement_value) VALUES ('VENDOR', 9)"));
    setConnectionParameters();
    database().SetDataStoreConnection();
    // The trace is cleared after the choice, so only the lines of the evaluation below are
    // counted.
    clearTrace();

    // CopySQLConnection points the shared connection at the SQLite store before the container
    // evaluates its content.
    database().CopySQLConnection(database().SQLConnection_Blackfish);
    EXPECT_FALSE(DataModule_BRIEFCASECONTAINER->EvaluateServerContent());

    const QStringList lines = traceLines();
    // Exactly one trace line holds "######## A", and the second table read reports PopulatedFlag =
    // 1. Per the test's name, the master tables after the counter table are not read.
    EXPECT_EQ(lines.filter(QStringLiteral("######## A")).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("################ 2 PopulatedFlag = 1")));
}

// MariaDB and SQLite are both empty, and the files are valid. The conversion target is the SQLite
// store (StoreConvertBlackfish), so the store of this machine comes before the MariaDB server.
TEST_F(StoreChoiceTest, MariaDbIsChosenOnlyWhenNoStoreOfThisMachineAnswers) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    createStore(StoreKind::MariaDb);
    createStore(StoreKind::Sqlite);
    writeBriefcaseFiles();
    setConnectionParameters();

    database().SetDataStoreConnection();

    EXPECT_EQ(DataStoreMode, StoreConvertBlackfish);
}

// ---- host settings -------------------------------------------------------------------------

TEST_F(StoreChoiceTest, BlankHostAddressIsThisMachine) {
    // A host address of spaces only reads as "localhost". For this machine the SQLite file is the
    // data folder's own, and HostDatabaseFileName is ignored.
    writeSetting(QStringLiteral("MySQL"), QStringLiteral("HostAddress"), QStringLiteral("   "));
    writeSetting(QStringLiteral("Blackfish"), QStringLiteral("HostAddress"), QStringLiteral("  "));
    writeSetting(QStringLiteral("Blackfish"), QStringLiteral("HostDatabaseFileName"),
                 QStringLiteral("/elsewhere/OTHER.jds"));

    EXPECT_EQ(MySQLHostAddress(), QStringLiteral("localhost"));
    EXPECT_EQ(BlackfishHostAddress(), QStringLiteral("localhost"));
    // The expected path is ProgramDataPath with the file name appended directly, so
    // ProgramDataPath carries its trailing separator.
    database().SetBlackfishConnectionParameters(QStringLiteral("PAVILO.jds"));
    EXPECT_EQ(database().SQLConnection_Blackfish.param(QStringLiteral("DATABASE")),
              ProgramDataPath + QStringLiteral("PAVILO.jds"));
    EXPECT_EQ(database().SQLConnection_Blackfish.param(QStringLiteral("HOSTNAME")),
              QStringLiteral("localhost"));
}

// How long each server is waited for: "TimeoutSeconds" of its own section, whole seconds from
// 1 to 3600, else 30; the parameter routines give it to their connections.
TEST_F(StoreChoiceTest, TheWaitForEachServerIsTheSettingOfItsSection) {
    // Each stored text and the seconds it must give. " 12 " is trimmed to 12. "0" and "3601" lie
    // outside 1 to 3600, so they give 30. "-4", "2.5", "ten" and "" are not whole seconds in
    // range, so they give 30 too.
    const struct {
        const char* stored;
        int seconds;
    } cases[] = {{"", 30},  {"5", 5},     {" 12 ", 12}, {"1", 1},    {"3600", 3600},
                 {"0", 30}, {"3601", 30}, {"-4", 30},   {"2.5", 30}, {"ten", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // InterBase holds 7 while MySQL takes the case's text, which shows that each section is
        // read on its own. InterBase then takes the same text and must give the same result.
        writeSetting(QStringLiteral("MySQL"), QStringLiteral("TimeoutSeconds"),
                     QString::fromLatin1(c.stored));
        writeSetting(QStringLiteral("InterBase"), QStringLiteral("TimeoutSeconds"),
                     QStringLiteral("7"));
        EXPECT_EQ(MySQLTimeoutSeconds(), c.seconds);
        EXPECT_EQ(InterBaseTimeoutSeconds(), 7);
        writeSetting(QStringLiteral("InterBase"), QStringLiteral("TimeoutSeconds"),
                     QString::fromLatin1(c.stored));
        EXPECT_EQ(InterBaseTimeoutSeconds(), c.seconds);
    }
    writeSetting(QStringLiteral("MySQL"), QStringLiteral("TimeoutSeconds"), QStringLiteral("9"));
    writeSetting(QStringLiteral("InterBase"), QStringLiteral("TimeoutSeconds"),
                 QStringLiteral("4"));
    // setConnectionParameters hands each section's setting to its connection, here 9 to MySQL and
    // 4 to InterBase.
    setConnectionParameters();
    EXPECT_EQ(database().SQLConnection_MySQL.timeoutSeconds, 9);
    EXPECT_EQ(database().SQLConnection_Interbase.timeoutSeconds, 4);
    // The shared connection waits as long as the store it was copied from.
    database().SQLConnection_Application.copySettingsFrom(database().SQLConnection_Interbase);
    // copySettingsFrom carries the timeout along with the other settings of the copied connection.
    EXPECT_EQ(database().SQLConnection_Application.timeoutSeconds, 4);
}

// A host other than this machine, with no HostDatabaseFileName, leaves an empty DATABASE entry.
// The SQLite evaluation then answers false.
TEST_F(StoreChoiceTest, AnotherHostWithoutFileNameGivesAnEmptyDatabase) {
    writeSetting(QStringLiteral("Blackfish"), QStringLiteral("HostAddress"),
                 QStringLiteral("showserver"));

    database().SetBlackfishConnectionParameters(QStringLiteral("PAVILO.jds"));

    // The entry is "DATABASE=" exactly, with nothing after the equals sign.
    EXPECT_TRUE(database().SQLConnection_Blackfish.params.contains(QStringLiteral("DATABASE=")));
    EXPECT_FALSE(database().EvaluateBlackfish());
}

TEST_F(StoreChoiceTest, LocalhostInCapitalsCountsAsAnotherHost) {
    // The store of this machine is not used; the file the setting names is.
    createStore(StoreKind::Sqlite);
    const QString other = folder_ + QStringLiteral("shared/SHOW.jds");
    QDir().mkpath(folder_ + QStringLiteral("shared"));
    // The store is moved out of the data folder, so the choice can only succeed through the file
    // the setting names.
    ASSERT_TRUE(QFile::rename(ProgramDataPath + QStringLiteral("PAVILO.jds"), other));
    writeSetting(QStringLiteral("Blackfish"), QStringLiteral("HostAddress"),
                 QStringLiteral("LOCALHOST"));
    writeSetting(QStringLiteral("Blackfish"), QStringLiteral("HostDatabaseFileName"), other);
    writeBriefcaseFiles();
    setConnectionParameters();

    // "LOCALHOST" does not compare equal to "localhost", so the host counts as another machine and
    // the named file is used as the database.
    EXPECT_EQ(database().SQLConnection_Blackfish.param(QStringLiteral("DATABASE")), other);
    EXPECT_TRUE(database().SetDataStoreConnection());
    // The moved store is still empty and the files are valid, so the result is the SQLite
    // conversion, as with the local store.
    EXPECT_EQ(DataStoreMode, StoreConvertBlackfish);
}

// The InterBase list has 13 entries in a fixed order. The positions checked here are the ones the
// order rule fixes.
TEST_F(StoreChoiceTest, ParameterListsFollowTheConnectionsOrder) {
    setConnectionParameters();
    const QStringList& interbase = database().SQLConnection_Interbase.params;
    ASSERT_EQ(interbase.size(), 13);
    EXPECT_EQ(interbase.at(0), QStringLiteral("BLOBSIZE=32"));
    EXPECT_EQ(interbase.at(3),
              QStringLiteral("DATABASE=") + ProgramDataPath + QStringLiteral("PAVILO.IB"));
    EXPECT_TRUE(interbase.at(5).startsWith(QStringLiteral("PASSWORD=")));
    EXPECT_TRUE(interbase.at(6).startsWith(QStringLiteral("USER_NAME=")));
    EXPECT_EQ(interbase.at(12), QStringLiteral("SCHEMA CACHE TIME=-1"));
    EXPECT_EQ(database().SQLConnection_MySQL.params.at(1), QStringLiteral("HOSTNAME=127.0.0.1:1"));
    EXPECT_EQ(database().SQLConnection_MySQL.params.at(2), QStringLiteral("DATABASE=PAVILO"));
    // The value is compared exactly, spelled "ReadCommited" as the connection gives it.
    EXPECT_EQ(database().SQLConnection_Blackfish.params.last(),
              QStringLiteral("TRANSISOLATION=ReadCommited"));
}

} // namespace
// The InterBase store through a Firebird server, in the "host/port:path" form.
TEST_F(StoreChoiceTest, TheInterBaseStoreOnAFirebirdServerIsChosenAndAWrongPasswordIsNamed) {
    // Here the Firebird server database is made with the program's embedded-Firebird definitions.
    // The InterBase parameters are set straight on the connection, after setConnectionParameters
    // has filled it.
    PAVILO_SKIP_UNLESS_STORE(StoreKind::FirebirdServer);
    auto server =
        TestDatabase::create(StoreKind::FirebirdServer, programDefinitions(StoreKind::Firebird));
    writeBriefcaseFiles();
    setConnectionParameters();
    pavilo::sql::SqlConnection& interbase = database().SQLConnection_Interbase;
    // location() gives the database in the "host/port:path" form the InterBase connection accepts.
    interbase.setParam(QStringLiteral("DATABASE"), server->location());
    interbase.setParam(QStringLiteral("USER_NAME"),
                       qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"));
    interbase.setParam(QStringLiteral("PASSWORD"), QStringLiteral("not-the-password"));
    // The refused logon does not stop the choice: the valid files are used in demonstration mode.
    EXPECT_TRUE(database().SetDataStoreConnection());
    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    const QStringList messages = *database().ConnectionMessages;
    // The server's own refusal, on a line of the InterBase store.
    EXPECT_EQ(messages
                  .filter(QRegularExpression(
                      QStringLiteral("^InterBase .*Your user name and password are not defined")))
                  .size(),
              1)
        << messages.join(QLatin1Char('\n')).toStdString();
    // The typed password must not appear in any message, joined or not.
    EXPECT_FALSE(messages.join(QLatin1Char(' ')).contains(QStringLiteral("not-the-password")));

    interbase.setParam(QStringLiteral("PASSWORD"),
                       qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD"));
    // The same module chooses again with the right password. The empty server beside valid files
    // is then offered for conversion.
    EXPECT_TRUE(database().SetDataStoreConnection());
    EXPECT_EQ(DataStoreMode, StoreConvertInterBase);
}

// The server's own name as the box gives it, and the credentials section of its store.
QString serverNameOf(StoreKind engine, const QString& mySqlDatabase, const QString& firebirdPath) {
    // The MariaDB server is named by host and port from the test environment, plus the database
    // name. Any other engine is named by the Firebird database path, which is empty when no
    // Firebird server store was made.
    if (engine == StoreKind::MariaDb)
        return QStringLiteral("MySQL server %1:%2, database %3")
            .arg(qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST"),
                 qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT"), mySqlDatabase);
    return QStringLiteral("InterBase database %1").arg(firebirdPath);
}

// Both Firebird kinds keep their credentials in the "InterBase" section; MariaDB keeps them in
// "MySQL".
QString credentialsSection(StoreKind engine) {
    return engine == StoreKind::MariaDb ? QStringLiteral("MySQL") : QStringLiteral("InterBase");
}

// The user of the test server, taken from the same environment the fixture's stores use.
QString serverUser(StoreKind engine) {
    return engine == StoreKind::MariaDb ? qEnvironmentVariable("PAVILO_TEST_MYSQL_USER")
                                        : qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER");
}

// The lost-server cases run only on the two network servers. refusal() is the part of the server's
// own message the box must quote.
class LostServerChoiceTest : public ServerChoiceTest {
protected:
    // The server's words for a refused logon.
    QString refusal() const {
        return GetParam() == StoreKind::MariaDb
                   ? QStringLiteral("Access denied")
                   : QStringLiteral("Your user name and password are not defined");
    }
    // firebirdServer_ is empty unless the fixture holds a Firebird server store. For MariaDB an
    // empty path is given, which serverNameOf does not use.
    QString location() const { return firebirdServer_ ? firebirdServer_->location() : QString(); }
};

// After a conversion to the server, a start whose logon is refused says so before the main
// window, and opens no store: work typed into the local files would never be read again
// once the server is back, since the next start works on the server.
TEST_P(LostServerChoiceTest, AWrongPasswordAfterAServerRunRefusesTheLocalFilesWithABox) {
    // The first run converts: the conversion is offered, the briefcase rows are copied into the
    // server, and the connected mode is set and remembered, as after a real conversion.
    createStore(GetParam());
    writeBriefcaseFiles();
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, serverMode(GetParam(), true));
    database().PopulateServerTables();
    DataStoreMode = serverMode(GetParam(), false);
    StoreFallback::RememberServerStore();
    // rowsBefore and filesBefore are the baselines. The refused start must change neither the
    // server's rows nor any byte under the data folder.
    QMap<QString, int> rowsBefore;
    for (const BriefcaseTable& table : BriefcaseTables())
        rowsBefore.insert(table.tableName, storeRowCount(GetParam(), table.tableName));
    ASSERT_GT(rowsBefore.value(QStringLiteral("CUSTOMER")), 0);
    const QHash<QString, QByteArray> filesBefore = filesBelow(ProgramDataPath);

    // The next start: the installation's password no longer matches the server's.
    releaseModules();
    // The bad password is written between releasing and creating the modules, so the new modules
    // read it as a fresh start would.
    writeCredentials(credentialsSection(GetParam()), serverUser(GetParam()),
                     QStringLiteral("no-longer-valid"));
    createModules();
    setConnectionParameters();
    // The trace is cleared so that only this start's warning line is counted below.
    clearTrace();
    // answers collects the boxes shown while it lives, instead of waiting on a user.
    pavilo::dialogs::ScriptedAnswers answers;
    // The choice itself still succeeds on the local files. The refusal comes only from
    // RefuseLocalFilesWhenServerLost.
    EXPECT_TRUE(database().SetDataStoreConnection());
    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    StoreFallback::RememberServerStore(); // the local files are not remembered over the server
    // The refusal sets StoreNone, shows one error box and returns that box's text.
    const QString text = StoreFallback::RefuseLocalFilesWhenServerLost();

    EXPECT_EQ(DataStoreMode, StoreNone);
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Error);
    EXPECT_EQ(answers.texts().first(), text);
    // The box names the server last used, quotes the server's refusal, and states that nothing can
    // be entered. It never contains the password that was tried.
    const QString server = serverNameOf(GetParam(), mySqlDatabaseName_, location());
    EXPECT_TRUE(text.contains(server + QStringLiteral(" used in the last run")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(refusal())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nothing can be entered in this run")));
    EXPECT_FALSE(text.contains(QStringLiteral("no-longer-valid")));
    // The trace carries the same warning exactly once, with the refusal in it.
    const QStringList warned =
        traceLines().filter(QStringLiteral("*** Server store not available ***"));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().contains(refusal()));

    // Nothing was written to the server or lost from it, nor to the local files.
    for (const BriefcaseTable& table : BriefcaseTables())
        EXPECT_EQ(storeRowCount(GetParam(), table.tableName), rowsBefore.value(table.tableName))
            << table.tableName.toStdString();
    EXPECT_EQ(filesBelow(ProgramDataPath), filesBefore);

    // The start after that still knows the server it lost.
    answers.clear();
    // A later start is imitated by setting the mode back to demonstration. The remembered server
    // still makes the refusal happen again.
    DataStoreMode = StoreDemonstration;
    EXPECT_FALSE(StoreFallback::RefuseLocalFilesWhenServerLost().isEmpty());
    EXPECT_EQ(DataStoreMode, StoreNone);
}

// Only network servers can be lost while their files remain, so the embedded kinds are not run
// here.
INSTANTIATE_TEST_SUITE_P(Servers, LostServerChoiceTest,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         engineTestName);

// After a run on a MariaDB server, the host setting names another server that cannot be
// reached: the box names the server that was tried (the one the reason is about), and the
// last run's server beside it.
TEST_F(StoreChoiceTest, AChangedHostThatCannotBeReachedIsTheServerTheBoxNames) {
    // The first run on MariaDB is remembered just as after a conversion.
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    createStore(StoreKind::MariaDb);
    writeBriefcaseFiles();
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    database().PopulateServerTables();
    DataStoreMode = StoreMySQL;
    StoreFallback::RememberServerStore();
    // The path argument is unused for MariaDB, so it is left empty.
    const QString lastServer = serverNameOf(StoreKind::MariaDb, mySqlDatabaseName_, QString());

    // The next start: nothing listens on the host and port now set.
    releaseModules();
    // The new host is written between release and create, so the next start reads it.
    writeSetting(QStringLiteral("MySQL"), QStringLiteral("HostAddress"),
                 QStringLiteral("127.0.0.1:1"));
    createModules();
    setConnectionParameters();
    pavilo::dialogs::ScriptedAnswers answers;
    EXPECT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, StoreDemonstration);
    const QString text = StoreFallback::RefuseLocalFilesWhenServerLost();
    EXPECT_EQ(DataStoreMode, StoreNone);
    // The server tried is built from the new host with the same database name. The box puts it
    // first and the last run's server in brackets beside it.
    const QString tried =
        QStringLiteral("MySQL server 127.0.0.1:1, database %1").arg(mySqlDatabaseName_);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The ") + tried +
                                QStringLiteral(" (the last run "
                                               "used the ") +
                                lastServer + QStringLiteral(") cannot be reached")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
}

// A desktop set up for a shared MariaDB server whose very first logon is refused: the box
// names the server from the credentials before anything else, and no store opens.
TEST_F(StoreChoiceTest, AFirstLogonRefusedToTheNamedMySqlAccountRefusesTheLocalFiles) {
    // No earlier run is remembered here. The MySQL credentials alone name a server the desktop
    // expects, and that is enough to refuse the files.
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    createStore(StoreKind::MariaDb);
    writeBriefcaseFiles();
    writeCredentials(QStringLiteral("MySQL"), qEnvironmentVariable("PAVILO_TEST_MYSQL_USER"),
                     QStringLiteral("typed-wrong"));
    setConnectionParameters();
    pavilo::dialogs::ScriptedAnswers answers;
    EXPECT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, StoreDemonstration);
    // Called in demonstration mode, this keeps the files from being remembered as the server
    // store.
    StoreFallback::RememberServerStore();

    const QString text = StoreFallback::RefuseLocalFilesWhenServerLost();

    EXPECT_EQ(DataStoreMode, StoreNone);
    ASSERT_EQ(answers.messages().size(), 1u);
    // The box names the server from the credentials and quotes MariaDB's "Access denied".
    EXPECT_TRUE(text.contains(serverNameOf(StoreKind::MariaDb, mySqlDatabaseName_, QString()) +
                              QStringLiteral(" named in the credentials")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Access denied"))) << text.toStdString();
}

// Neither a server run before nor a MySQL account: the local files are this desktop's store.
TEST_F(StoreChoiceTest, WithoutAServerToExpectTheLocalFilesAreUsedWithoutABox) {
    // There is no remembered server and no MySQL account, so nothing makes the files suspect.
    writeBriefcaseFiles();
    setConnectionParameters();
    pavilo::dialogs::ScriptedAnswers answers;
    EXPECT_TRUE(database().SetDataStoreConnection());

    // An empty text means no refusal: the mode stays as the choice left it, and no box appears.
    EXPECT_TRUE(StoreFallback::RefuseLocalFilesWhenServerLost().isEmpty());

    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    EXPECT_TRUE(answers.messages().empty());
}

} // namespace pavilo::test
