/*
 * Sets up and tears down the program's global state around one store for a test. That state covers
 * a private data folder, the store mode, the trace module and, for every kind but the briefcase
 * files, a TestDatabase made from the setup's definitions. connectProgram points the program's
 * application connection at that database. It can route through an address and timeout recorded
 * earlier by routeProgramConnection. storedRows reads back what the program stored, from the
 * database or from the briefcase files. AtApply wraps a provider's update hook to run a test step
 * once, when the program first applies changes.
 */
#include "support/TestStore.h"

#include "datastore/DataModuleDatabase.h"
#include "datastore/StoreCreation.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ResidentTables.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <stdexcept>

namespace pavilo::test {

TestStore::TestStore(StoreKind kind, Setup setup)
    : kind_(kind), setup_(std::move(setup)), folder_(dataHome() + QStringLiteral("/store-XXXXXX")) {
    // The XXXXXX in the folder template makes each store's folder unique within the data home. If
    // the folder cannot be made, the test stops at once.
    if (!folder_.isValid())
        throw std::runtime_error("cannot make a folder for the store");
    ProgramDataPath = folder() + setup_.dataFolder;
    QDir().mkpath(ProgramDataPath);
    // Globals are reset here so one test's screen code or trace labels do not carry into the next.
    ActiveScreenCode = 0;
    if (setup_.setsStoreMode)
        DataStoreMode = storeMode(kind_);
    TraceLabelStack().Clear();
    // The debug module is owned here and published through the global pointer. The destructor
    // clears that pointer before freeing the module.
    debug_ = std::make_unique<TDataModule_Debug>(
        nullptr, QStringList{QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
    DataModule_Debug = debug_.get();
    if (kind_ != StoreKind::Briefcase) {
        const QString file =
            setup_.storeFileName.isEmpty() ? QString() : ProgramDataPath + setup_.storeFileName;
        // With storeFileName set, a file store lies in the program's data folder under that name.
        // Otherwise it gets a fresh name in the sandbox.
        database_ = TestDatabase::create(kind_, setup_.definitions(kind_), file);
        // The program's own file is the program's alone (a restore replaces it).
        if (!file.isEmpty())
            database_->connection().setConnected(false);
    } else if (setup_.emptyBriefcaseFiles) {
        writeEmptyBriefcaseFiles();
    }
}

TestStore::~TestStore() {
    // The tables of the store's files go with the folder (a run of the program ends).
    data::ResidentTables::forgetAll();
    database_.reset();
    DataModule_Debug = nullptr;
    debug_.reset();
    TraceLabelStack().Clear();
    ActiveScreenCode = 0;
    // The mode is restored only when this store set it, so a test that manages the mode itself
    // keeps it.
    if (setup_.setsStoreMode)
        DataStoreMode = StoreNone;
}

std::uint32_t TestStore::storeMode(StoreKind kind) {
    switch (kind) {
    case StoreKind::Sqlite:
        return StoreBlackfish;
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        return StoreInterBase;
    case StoreKind::MariaDb:
        return StoreMySQL;
    case StoreKind::Briefcase:
        break;
    }
    // The briefcase files run the program in its demonstration mode.
    return StoreDemonstration;
}

// Every table of the script as an empty briefcase file, with the fields a scratch SQLite store
// of the script gives it.
void TestStore::writeEmptyBriefcaseFiles() {
    // The fields come from a scratch SQLite database built from the same script, which goes away
    // when this returns.
    const QString script = setup_.definitions(StoreKind::Sqlite);
    auto scratch = TestDatabase::create(StoreKind::Sqlite, script);
    for (const QString& table : tablesCreatedBy(script)) {
        data::DataSetProvider provider(scratch->connection(), table);
        data::ClientDataSet rows;
        rows.setProvider(&provider);
        rows.open();
        rows.saveToFile(briefcaseFile(table));
        rows.close();
    }
}

void TestStore::restart() {
    // The old modules go first, then the tables in memory are forgotten, and only then are new
    // modules made. This way the new modules find nothing left from the old run.
    releaseModules();
    // A new run of the program starts with no table in memory.
    data::ResidentTables::forgetAll();
    createModules();
}

QString TestStore::folder() const {
    return folder_.path() + QLatin1Char('/');
}

QString TestStore::briefcaseFile(const QString& table) const {
    // For example, table Orders gives ProgramDataPath followed by cdsOrders.xml.
    return ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml");
}

void TestStore::addDatabase(StoreKind kind) {
    // The new database is made before the old one is released, so the old one stays if creation
    // raises.
    database_ = TestDatabase::create(kind, setup_.definitions(kind));
}

void TestStore::connectProgram() const {
    // Without a database, as with the briefcase files, the program's connection is left untouched.
    if (!database_)
        return;
    sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
    database_->configure(app);
    const StoreKind engine = database_->kind();
    if (!programAddress_.isEmpty()) {
        if (engine == StoreKind::MariaDb) {
            app.setParam(QStringLiteral("HOSTNAME"), programAddress_);
        } else {
            // "host/port:path": the path on the server stays.
            const QString location = app.param(QStringLiteral("DATABASE"));
            app.setParam(QStringLiteral("DATABASE"),
                         QString(programAddress_).replace(QLatin1Char(':'), QLatin1Char('/')) +
                             location.mid(location.indexOf(QLatin1Char(':'))));
        }
    }
    // A timeout of zero or less keeps the connection's timeout as configured.
    if (programTimeoutSeconds_ > 0)
        app.timeoutSeconds = programTimeoutSeconds_;
    // Named as the program's own copy of the chosen server connection is.
    app.connectionName =
        (isInterBaseStore(engine)       ? DataModule_Database->SQLConnection_Interbase
         : engine == StoreKind::MariaDb ? DataModule_Database->SQLConnection_MySQL
                                        : DataModule_Database->SQLConnection_Blackfish)
            .connectionName;
    // Connects only after every parameter above is in place.
    app.setConnected(true);
}

QStringList TestStore::traceLines() const {
    return debug_->zrvDebugBox1->Lines();
}

void TestStore::clearTrace() {
    debug_->zrvDebugBox1->Clear();
}

// A database is read through its own short-lived connection, so the program's connection is left
// alone. Column names become lower-case keys.
QList<QVariantMap> TestStore::storedRows(const QString& table) const {
    QList<QVariantMap> rows;
    if (database_) {
        sql::SqlConnection reader(QStringLiteral("test-store-reader"));
        database_->configure(reader);
        reader.setConnected(true);
        {
            sql::SqlTableGateway gateway(reader, table);
            const QList<sql::ColumnInfo> columns = gateway.columns();
            gateway.fetchAll([&](const QVariantList& values) {
                QVariantMap row;
                for (int i = 0; i < columns.size(); ++i)
                    row.insert(columns.at(i).name.toLower(), values.at(i));
                rows << row;
            });
        }
        reader.setConnected(false);
        return rows;
    }
    // Without a database, the table's briefcase file is read directly.
    data::ClientDataSet file;
    file.readOnly = true;
    file.sharesResidentTable = false; // the file itself, not the rows the program keeps
    file.setFileName(briefcaseFile(table));
    file.open();
    for (file.first(); !file.eof(); file.next()) {
        QVariantMap row;
        for (const data::Field* field : file.fields())
            row.insert(field->fieldName().toLower(), field->value());
        rows << row;
    }
    file.close();
    return rows;
}

QList<QVariantMap> TestStore::storedRows(const QString& table, const QString& field,
                                         const QVariant& value) const {
    QList<QVariantMap> matching;
    for (const QVariantMap& row : storedRows(table)) {
        // Values are compared by their string forms, so an integer 5 matches the text "5". The
        // field name must be lower case, like the rows' keys.
        if (row.value(field).toString() == value.toString())
            matching << row;
    }
    return matching;
}

void TestStore::execute(const QString& statement) const {
    // Without a database, the statement is ignored.
    if (!database_)
        return;
    sql::SqlConnection writer(QStringLiteral("test-store-writer"));
    database_->configure(writer);
    writer.setConnected(true);
    sql::executeScript(writer, statement);
    writer.setConnected(false);
}

void TestStore::cutProgramConnection() const {
    if (!database_)
        throw std::logic_error("only a server's connection can be cut");
    // The victim is the program's own application connection, so the program's next statement
    // finds the session gone.
    killSession(*database_, DataModule_Database->SQLConnection_Application);
}

QString TestStore::serverHost() const {
    // MariaDB reads the MySQL settings; every other kind reads the Firebird ones.
    return kind_ == StoreKind::MariaDb ? qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST")
                                       : qEnvironmentVariable("PAVILO_TEST_FIREBIRD_HOST");
}

int TestStore::serverPort() const {
    // toInt yields 0 when the variable is missing or not a number.
    return (kind_ == StoreKind::MariaDb ? qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT")
                                        : qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PORT"))
        .toInt();
}

// Only records the address and timeout; they take effect at the next connectProgram.
void TestStore::routeProgramConnection(const QString& hostAndPort, int timeoutSeconds) {
    programAddress_ = hostAndPort;
    programTimeoutSeconds_ = timeoutSeconds;
}

TestStore::AtApply::AtApply(data::DataSetProvider& provider, std::function<void()> step)
    : provider_(provider), ownStep_(provider.OnUpdateData) {
    provider.OnUpdateData = [this, step = std::move(step)](data::UpdateData& data) {
        // done_ makes the step run only on the first apply; later applies go straight to the saved
        // handler.
        if (!done_) {
            done_ = true;
            step();
        }
        if (ownStep_)
            ownStep_(data);
    };
}

TestStore::AtApply::~AtApply() {
    // The installed handler captures this, so it must be replaced before the object is gone.
    provider_.OnUpdateData = ownStep_;
}

} // namespace pavilo::test
