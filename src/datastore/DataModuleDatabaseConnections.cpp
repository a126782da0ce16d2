// The connection half of the data-store module: the three server connections with their
// parameters and host settings, the tests that try each store, the choice of the store a
// run works on, and the two whole-store operations.

#include "common/CommonAppPropertiesStorage.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataStoreCredentials.h"
#include "datastore/IBSrvUnit.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "trace/TraceCalls.h"

#include <exception>

using DataStoreCredentials::Store;
using pavilo::sql::SqlConnection;

namespace {

const QString ClassLabel = QStringLiteral("TDataModule_Database.");
const QString Localhost = QStringLiteral("localhost");

QString connectionState(const SqlConnection& connection) {
    // These strings are for the trace only: "-1" means connected and "0" means not connected.
    return connection.connected() ? QStringLiteral("-1") : QStringLiteral("0");
}

void writeProgress(int step) {
    // Right-aligns the step in eight characters; step 3 is written as seven spaces, "3" and a
    // trailing space.
    Trace::Write(QStringLiteral("%1 ").arg(step, 8));
}

// The parameters as the trace shows them: never a user name or a password.
void writeParameterBlock(const QString& heading, const QStringList& params) {
    const QString rule = QStringLiteral("#################################################");
    Trace::Write(QStringLiteral(" "));
    Trace::Write(rule);
    Trace::Write(heading);
    Trace::Write(QStringLiteral(" "));
    for (const QString& line : params) {
        // The match ignores case and looks anywhere in the line, so "password=secret" or a line
        // with either key in the middle is also left out.
        if (line.contains(QStringLiteral("PASSWORD="), Qt::CaseInsensitive) ||
            line.contains(QStringLiteral("USER_NAME="), Qt::CaseInsensitive))
            continue;
        Trace::Write(line);
    }
    Trace::Write(rule);
    Trace::Write(QStringLiteral(" "));
}

QString hostAddress(const QString& section) {
    const QString stored =
        CommonAppPropertiesStorage::ReadStringParameter(section, QStringLiteral("HostAddress"));
    // A value made only of spaces counts as blank. A non-blank value is returned untrimmed, so "
    // db1 " keeps its spaces.
    return stored.trimmed().isEmpty() ? Localhost : stored;
}

int timeoutSeconds(const QString& section) {
    constexpr int kDefault = 30;
    bool number = false;
    const int seconds =
        CommonAppPropertiesStorage::ReadStringParameter(section, QStringLiteral("TimeoutSeconds"))
            .trimmed()
            .toInt(&number);
    // "45" gives 45. "0", "5000", "abc" and blank all give 30, because the bounds and the number
    // check must all pass.
    return number && seconds >= 1 && seconds <= 3600 ? seconds : kDefault;
}

TDataModule_BRIEFCASECONTAINER& briefcaseContainer() {
    // Throws instead of dereferencing the null global when the container has not been created yet
    // or is already gone.
    if (!DataModule_BRIEFCASECONTAINER)
        throw pavilo::Exception(QStringLiteral("The briefcase container does not exist"));
    return *DataModule_BRIEFCASECONTAINER;
}

} // namespace

// ---- host settings ----------------------------------------------------------------------

QString MySQLHostAddress() {
    return hostAddress(QStringLiteral("MySQL"));
}

QString BlackfishHostAddress() {
    return hostAddress(QStringLiteral("Blackfish"));
}

int MySQLTimeoutSeconds() {
    return timeoutSeconds(QStringLiteral("MySQL"));
}

int InterBaseTimeoutSeconds() {
    return timeoutSeconds(QStringLiteral("InterBase"));
}

QString BlackfishDatabaseFileName(const QString& defaultFileName) {
    // Only the exact word names this machine; any other host has its own file setting.
    if (BlackfishHostAddress() == Localhost)
        return defaultFileName;
    return CommonAppPropertiesStorage::ReadStringParameter(QStringLiteral("Blackfish"),
                                                           QStringLiteral("HostDatabaseFileName"));
}

// ---- parameters -------------------------------------------------------------------------

void TDataModule_Database::SetInterBaseConnectionParameters(const QString& databaseFileName) {
    Trace::Enter(ClassLabel + QStringLiteral("SetInterBaseConnectionParameters"));
    writeProgress(1);
    // Closes the connection before its parameter list is replaced, so the next connect uses the
    // new list.
    SQLConnection_Interbase.setConnected(false);
    writeProgress(2);
    const DataStoreCredentials::Credentials credentials =
        DataStoreCredentials::Read(Store::InterBase);
    // The DATABASE entry joins ProgramDataPath and the file name with no separator added. The
    // trace block below hides the two credential lines.
    SQLConnection_Interbase.params = QStringList{
        QStringLiteral("BLOBSIZE=32"),
        QStringLiteral("COMMITRETAIN=True"),
        QStringLiteral("SQLDIALECT=3"),
        QStringLiteral("DATABASE=") + ProgramDataPath + databaseFileName,
        QStringLiteral("DRIVERNAME=Interbase"),
        QStringLiteral("PASSWORD=") + credentials.password,
        QStringLiteral("USER_NAME=") + credentials.userName,
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER="),
        QStringLiteral("SQLQRYMODE="),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
    };
    // Comes from the "InterBase" settings section; a value outside 1 to 3600 seconds, or one that
    // is not a number, becomes 30.
    SQLConnection_Interbase.timeoutSeconds = InterBaseTimeoutSeconds();
    writeProgress(3);
    writeParameterBlock(QStringLiteral("InterBase Database Parameters"),
                        SQLConnection_Interbase.params);
    Trace::Leave();
}

void TDataModule_Database::SetMySQLConnectionParameters(const QString& databaseName) {
    Trace::Enter(ClassLabel + QStringLiteral("SetMySQLConnectionParameters"));
    writeProgress(1);
    SQLConnection_MySQL.setConnected(false);
    writeProgress(2);
    const DataStoreCredentials::Credentials credentials = DataStoreCredentials::Read(Store::MySQL);
    // The host comes from the "MySQL" settings section, with "localhost" when that value is blank.
    SQLConnection_MySQL.params = QStringList{
        QStringLiteral("DRIVERNAME=DevartMySQLDirect"),
        QStringLiteral("HOSTNAME=") + MySQLHostAddress(),
        QStringLiteral("DATABASE=") + databaseName,
        QStringLiteral("USER_NAME=") + credentials.userName,
        QStringLiteral("PASSWORD=") + credentials.password,
        QStringLiteral("SERVERCHARSET="),
        QStringLiteral("BLOBSIZE=-1"),
    };
    SQLConnection_MySQL.timeoutSeconds = MySQLTimeoutSeconds();
    writeProgress(3);
    writeParameterBlock(QStringLiteral("MySQL Database Parameters"), SQLConnection_MySQL.params);
    Trace::Leave();
}

void TDataModule_Database::SetBlackfishConnectionParameters(const QString& databaseFileName) {
    Trace::Enter(ClassLabel + QStringLiteral("SetBlackfishConnectionParameters"));
    writeProgress(1);
    SQLConnection_Blackfish.setConnected(false);
    writeProgress(2);
    const DataStoreCredentials::Credentials credentials =
        DataStoreCredentials::Read(Store::Blackfish);
    SQLConnection_Blackfish.params = QStringList{
        QStringLiteral("DRIVERNAME=BlackfishSQL"),
        QStringLiteral("HOSTNAME=") + BlackfishHostAddress(),
        QStringLiteral("DATABASE=") + BlackfishDatabaseFileName(ProgramDataPath + databaseFileName),
        QStringLiteral("USER_NAME=") + credentials.userName,
        QStringLiteral("PASSWORD=") + credentials.password,
        QStringLiteral("BLOBSIZE=-1"),
        QStringLiteral("TRANSISOLATION=ReadCommited"),
    };
    writeProgress(3);
    writeParameterBlock(QStringLiteral("Blackfish Database Parameters"),
                        SQLConnection_Blackfish.params);
    Trace::Leave();
}

// ---- store tests --------------------------------------------------------------------------

bool TDataModule_Database::EvaluateXML() {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateXML"));
    Trace::Write(QStringLiteral("###  Checking XML  ###"));
    // briefcaseContainer throws if the container does not exist. The accessibility test adds its
    // own problem lines to ConnectionMessages.
    const bool accessible = briefcaseContainer().LocalDataSetsAccessible();
    Trace::Write(accessible ? QStringLiteral("###  All XML files Available  ###")
                            : QStringLiteral("###  All XML files not Available  ###"));
    Trace::Leave();
    return accessible;
}

// Returns true only when the connection is up after the attempt. Only pavilo::Exception is caught
// here; any other error reaches the caller with the connection state left as it was.
bool TDataModule_Database::EvaluateServer(SqlConnection& connection, const QString& storeName,
                                          bool withInstallationLines) {
    const QString prefix = storeName + QLatin1Char(' ');
    if (connection.connected()) {
        Trace::Write(QStringLiteral("###  %1 Already Connected  ###").arg(storeName));
    } else {
        try {
            connection.setConnected(true);
            Trace::Write(QStringLiteral("###  %1 Connected  ###").arg(storeName));
        } catch (const pavilo::Exception& error) {
            // Each failure adds the store's name alone, then the name with the trimmed error, then
            // the name alone again. For a MySQL timeout that is "MySQL ", "MySQL timeout" and
            // "MySQL ".
            ConnectionMessages->append(prefix);
            ConnectionMessages->append(prefix + error.message().trimmed());
            ConnectionMessages->append(prefix);
            // Only the InterBase test passes true, so only its failure reports whether the
            // InterBase service is installed and running.
            if (withInstallationLines) {
                const auto trueFalse = [](bool value) {
                    return value ? QStringLiteral("True") : QStringLiteral("False");
                };
                ConnectionMessages->append(prefix + QStringLiteral("InterBase Installed: ") +
                                           trueFalse(IBSrvUnit::InterbaseInstalled()));
                ConnectionMessages->append(prefix + QStringLiteral("InterBase Running: ") +
                                           trueFalse(IBSrvUnit::InterbaseRunning()));
            }
        }
    }
    // The test leaves every server connection closed.
    const bool connected = connection.connected();
    // A connection that was already open before the test is closed as well, so a true result never
    // leaves a server connected.
    if (connected)
        connection.setConnected(false);
    return connected;
}

bool TDataModule_Database::EvaluateInterBase() {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateInterBase"));
    const bool result = EvaluateServer(SQLConnection_Interbase, QStringLiteral("InterBase"), true);
    Trace::Leave();
    return result;
}

bool TDataModule_Database::EvaluateBlackfish() {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateBlackfish"));
    const bool result = EvaluateServer(SQLConnection_Blackfish, QStringLiteral("Blackfish"), false);
    Trace::Leave();
    return result;
}

bool TDataModule_Database::EvaluateMySQL() {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateMySQL"));
    const bool result = EvaluateServer(SQLConnection_MySQL, QStringLiteral("MySQL"), false);
    Trace::Leave();
    return result;
}

// ---- the choice ---------------------------------------------------------------------------

void TDataModule_Database::CopySQLConnection(SqlConnection& source) {
    Trace::Enter(ClassLabel + QStringLiteral("CopySQLConnection"));
    Trace::Write(QStringLiteral("################ Initial Connection Status =>") +
                 connectionState(SQLConnection_Application) + QStringLiteral("<"));
    // The application connection is closed before the settings are copied, so it reconnects with
    // the new driver and parameters.
    if (SQLConnection_Application.connected())
        SQLConnection_Application.setConnected(false);
    SQLConnection_Application.copySettingsFrom(source);
    // A failed connect throws out of this method; SetDataStoreConnection catches that, closes the
    // connection and rethrows.
    SQLConnection_Application.setConnected(true);
    Trace::Write(QStringLiteral("################ DriverName =>") +
                 SQLConnection_Application.driverName + QStringLiteral("<"));
    Trace::Write(QStringLiteral("################ Connected =>") +
                 connectionState(SQLConnection_Application) + QStringLiteral("<"));
    Trace::Leave();
    // Six empty trace lines are written after Trace::Leave, outside the entered section.
    for (int i = 0; i < 6; ++i)
        Trace::Write(QString());
}

bool TDataModule_Database::SetDataStoreConnection() {
    Trace::Enter(ClassLabel + QStringLiteral("SetDataStoreConnection"));
    // The mode is reset first, so a throw before the final assignment leaves it at StoreNone.
    DataStoreMode = StoreNone;
    ConnectionMessages->clear();
    bool xml = false;
    bool ib = false;
    bool my = false;
    bool bf = false;

    // Every test runs whatever the earlier ones gave; an error is passed on after the
    // choice has been made from the results gathered so far.
    std::exception_ptr testError;
    // All four tests share one try block. An exception ends the sequence, the flags of the tests
    // not reached stay false, and the choice is made from the tests that finished.
    try {
        xml = EvaluateXML();
        ib = EvaluateInterBase();
        my = EvaluateMySQL();
        bf = EvaluateBlackfish();
    } catch (...) {
        testError = std::current_exception();
    }

    // InterBase, then BlackfishSQL, then MySQL: a shared MariaDB server is chosen only
    // when neither store of this machine answers.
    SqlConnection* chosen = nullptr;
    std::uint32_t serverMode = StoreNone;
    // A server store is preferred over the briefcase files. When the InterBase, BlackfishSQL and
    // MySQL tests all succeed, InterBase wins.
    if (ib) {
        chosen = &SQLConnection_Interbase;
        serverMode = StoreInterBase;
    } else if (bf) {
        chosen = &SQLConnection_Blackfish;
        serverMode = StoreBlackfish;
    } else if (my) {
        chosen = &SQLConnection_MySQL;
        serverMode = StoreMySQL;
    }

    std::uint32_t mode = StoreNone;
    if (chosen) {
        try {
            CopySQLConnection(*chosen);
            const bool content = briefcaseContainer().EvaluateServerContent();
            // When the master tables are empty and the briefcase files are readable, the server
            // mode is shifted by the distance between StoreConvertInterBase and StoreInterBase.
            // This gives the matching convert mode only while the convert constants keep the order
            // and spacing of the server constants.
            mode =
                content && xml ? serverMode + (StoreConvertInterBase - StoreInterBase) : serverMode;
        } catch (...) {
            // Mode 0 means no server connection: one the choice could not finish goes.
            try {
                // An error while closing is swallowed, so the error rethrown is the one from the
                // copy or the content test; DataStoreMode stays StoreNone.
                SQLConnection_Application.setConnected(false);
            } catch (...) {
            }
            throw;
        }
    } else {
        // With no server, readable briefcase files give the demonstration mode; otherwise the mode
        // stays StoreNone and the method returns false.
        mode = xml ? StoreDemonstration : StoreNone;
    }
    DataStoreMode = mode;

    // In a convert mode the connection is closed, so ApplicationConnected is false and datasets
    // work on the briefcase files; PopulateServerTables reconnects by itself.
    if (mode >= StoreConvertInterBase && mode <= StoreConvertBlackfish) {
        Trace::Write(
            QStringLiteral("################ Closing connection because XML is still valid..."));
        SQLConnection_Application.setConnected(false);
    }
    // The saved test error is raised only after DataStoreMode holds the choice, so the mode stays
    // set even though the call throws; Trace::Leave is skipped on that path.
    if (testError)
        std::rethrow_exception(testError);
    Trace::Leave();
    return DataStoreMode != StoreNone;
}

// ---- whole-store operations ---------------------------------------------------------------

void TDataModule_Database::PopulateServerTables() {
    Trace::Enter(ClassLabel + QStringLiteral("PopulateServerTables"));
    // Connects with the settings that CopySQLConnection last copied in, because the copy into the
    // server runs in one transaction of this shared connection.
    if (!SQLConnection_Application.connected())
        SQLConnection_Application.setConnected(true);
    briefcaseContainer().LocalDataSetSaveToServer();
    Trace::Leave();
}

void TDataModule_Database::GenerateXMLDataSets() {
    Trace::Enter(ClassLabel + QStringLiteral("GenerateXMLDataSets"));
    // When the application connection is closed, this does nothing and reports nothing.
    if (SQLConnection_Application.connected())
        briefcaseContainer().LocalDataSetGenerate();
    Trace::Leave();
}

void TDataModule_Database::GetPhysicalSizesForTableCreation() {
    Trace::Enter(ClassLabel + QStringLiteral("GetPhysicalSizesForTableCreation"));
    // The sizes come from the server catalogue while the application connection is up, otherwise
    // from the briefcase files.
    briefcaseContainer().SetPhysicalSizeVariables();
    Trace::Leave();
}
