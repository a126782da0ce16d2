/*
 * Provides the store-choice test fixture: each test gets its own data and configuration folder, a
 * fresh debug module whose trace box the tests read, and the program's data modules, made in SetUp
 * and deleted in reverse order in TearDown. Helpers create embedded Firebird or SQLite store
 * files, or server databases through TestDatabase, and write the matching host setting and
 * credentials; setConnectionParameters then hands all of these to the database module.
 * writeBriefcaseFiles fills every briefcase table with sample rows from sampleValue, and
 * duplicateFirstRow and dropField rewrite those XML files into altered input. The global paths,
 * mode and trace stack are set in SetUp and reset in TearDown, so every helper depends on running
 * between the two.
 */
#include "datastore/store_choice_Fixture.h"

#include "common/CommonAppPropertiesStorage.h"
#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleSysUse.h"
#include "datastore/DataStoreCredentials.h"
#include "datastore/StoreCreation.h"
#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace pavilo::test {

namespace {

using pavilo::data::ClientDataSet;
using pavilo::data::Field;
using pavilo::data::FieldType;

// A stable number per field name, so that a key field has the same values in every table
// that holds it (details then find their masters, also under Firebird's foreign keys).
int nameNumber(const QString& name) {
    // The hash XORs in each character of the lowercased name and then multiplies, so case does not
    // change the number; the final modulo keeps it within 0 to 96.
    quint32 hash = 2166136261u;
    for (const QChar c : name.toLower()) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return static_cast<int>(hash % 97);
}

// Required fields are never left empty. Date fields and integer fields are not listed, so they are
// filled in every row. A string whose name ends in _key or contains session also stays filled, so
// key and session columns keep a value.
bool mayBeEmpty(const Field& field) {
    if (field.required)
        return false;
    const QString name = field.fieldName().toLower();
    switch (field.dataType()) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
    case FieldType::Float:
    case FieldType::DateTime:
    case FieldType::TimeStamp:
    case FieldType::Time:
        return true;
    case FieldType::String:
        return !name.endsWith(QLatin1String("_key")) && !name.contains(QLatin1String("session"));
    default:
        return false;
    }
}

QVariant sampleValue(const Field& field, int row) {
    // The user-field definitions keep one data kind and no required flag: their module writes
    // these two values into every row it adds, also when it copies rows into a server.
    if (field.fieldName().compare(QLatin1String("application_field_required"),
                                  Qt::CaseInsensitive) == 0)
        return 0;
    // Both fixed values are returned before the empty-row check, so these two fields are filled
    // even in the last row.
    if (field.fieldName().compare(QLatin1String("application_field_data_type"),
                                  Qt::CaseInsensitive) == 0)
        return QStringLiteral("STRING");
    const int n = nameNumber(field.fieldName());
    // The last row leaves every field that may be empty empty.
    if (row == 2 && mayBeEmpty(field))
        return QVariant();
    switch (field.dataType()) {
    case FieldType::String: {
        const QString text = QStringLiteral("%1-%2 Zoë's «stand» & <co>").arg(row + 1).arg(n);
        // The text is cut to the field size when one is set, so short fields keep only the row and
        // name number prefix. For example, with size 4, row 0 and number 7, the text becomes "1-7
        // ".
        return field.size() > 0 ? text.left(field.size()) : text;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
        // Values are row + 1 + 10 * n, so for n = 5 rows 0 to 2 give 51, 52 and 53. They are
        // distinct within a field and the same in every table sharing that field name.
        return row + 1 + 10 * n;
    case FieldType::LargeInt:
        return qlonglong(row + 1 + 10 * n);
    case FieldType::Boolean:
        return row % 2 == 0;
    case FieldType::Float:
        return 1.5 * (row + 1);
    case FieldType::Currency:
        return QVariant::fromValue(pavilo::Currency::fromRaw(12345678 + 10001 * row + n));
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return QStringLiteral("%1.25").arg(row + n);
    case FieldType::Date:
        // Both n % 20 and row stay small, so for rows 0 to 2 the day runs from 1 to 22 and is
        // always a valid March date; for n = 45 and row 1 it is day 7.
        return QDate(2024, 3, 1 + row + n % 20);
    case FieldType::Time:
        return QTime(10, row + 1, 30);
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        // The minute is 10 + n % 40, which stays between 10 and 49, and the day is 1 + row.
        return QDateTime(QDate(2024, 5, 1 + row), QTime(9, 10 + n % 40, 15, 250));
    case FieldType::Memo:
        return QStringLiteral("First line of row %1\nZoë's \"memo\" <&>\n").arg(row + 1);
    case FieldType::Blob:
        // The value is four fixed bytes followed by the row number as text, so each row's blob
        // differs.
        return QByteArray("\x00\x01\xfe\xff", 4) + QByteArray::number(row);
    default:
        return QVariant();
    }
}

int instanceNumber() {
    // The counter lives for the whole test process and starts at 1, so each fixture instance gets
    // a folder name not used before in that run.
    static int counter = 0;
    return ++counter;
}

} // namespace

void StoreChoiceTest::SetUp() {
    folder_ = dataHome() + QStringLiteral("/choice-") + QString::number(instanceNumber()) +
              QLatin1Char('/');
    // Anything left in this folder from an earlier run is removed first, so stores and credential
    // files always start absent.
    QDir(folder_).removeRecursively();
    ProgramDataPath = folder_ + QStringLiteral("data/");
    ProgramConfigurationPath = folder_ + QStringLiteral("config/");
    QDir().mkpath(ProgramDataPath);
    QDir().mkpath(ProgramConfigurationPath);
    DataStoreMode = StoreNone;
    ActiveScreenCode = 0;
    TraceLabelStack().Clear();
    debug_ = std::make_unique<TDataModule_Debug>(
        nullptr, QStringList{QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
    // The global pointer is set to the fixture's own module, and TearDown clears it before that
    // module is destroyed.
    DataModule_Debug = debug_.get();
    // No MariaDB server answers unless a test points the host setting at the test server:
    // nothing listens on port 1 of the loopback, so the attempt fails at once.
    writeSetting(QStringLiteral("MySQL"), QStringLiteral("HostAddress"),
                 QStringLiteral("127.0.0.1:1"));
    // The modules are created last, after the paths, mode, trace and debug module are in place.
    createModules();
}

void StoreChoiceTest::TearDown() {
    // Everything is released roughly in reverse of SetUp: the modules first, then the server
    // databases, then the debug module after its global pointer is cleared.
    releaseModules();
    mariaDb_.reset();
    firebirdServer_.reset();
    DataModule_Debug = nullptr;
    debug_.reset();
    TraceLabelStack().Clear();
    DataStoreMode = StoreNone;
}

void StoreChoiceTest::createModules() {
    // The database module is created first and deleted last in releaseModules.
    DataModule_Database = new TDataModule_Database();
    DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
    DataModule_APPLICATIONFIELDS = new TDataModule_APPLICATIONFIELDS();
    DataModule_SYSUSE = new TDataModule_SYSUSE();
    DataModule_BRIEFCASECONTAINER = new TDataModule_BRIEFCASECONTAINER();
    DataModule_CUSTOMER = new TDataModule_CUSTOMER();
    DataModule_CUSTOMERADDRESS = new TDataModule_CUSTOMERADDRESS();
    DataModule_CUSTOMERUSER = new TDataModule_CUSTOMERUSER();
    DataModule_CUSTOMERUSERNAME = new TDataModule_CUSTOMERUSERNAME();
}

void StoreChoiceTest::releaseModules() {
    delete DataModule_CUSTOMERUSERNAME;
    DataModule_CUSTOMERUSERNAME = nullptr;
    delete DataModule_CUSTOMERUSER;
    DataModule_CUSTOMERUSER = nullptr;
    delete DataModule_CUSTOMERADDRESS;
    DataModule_CUSTOMERADDRESS = nullptr;
    delete DataModule_CUSTOMER;
    DataModule_CUSTOMER = nullptr;
    delete DataModule_BRIEFCASECONTAINER;
    DataModule_BRIEFCASECONTAINER = nullptr;
    delete DataModule_SYSUSE;
    DataModule_SYSUSE = nullptr;
    delete DataModule_APPLICATIONFIELDS;
    DataModule_APPLICATIONFIELDS = nullptr;
    delete DataModule_AUTOINCREMENT;
    DataModule_AUTOINCREMENT = nullptr;
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

std::uint32_t StoreChoiceTest::serverMode(StoreKind engine, bool toConvert) {
    std::uint32_t connected = StoreMySQL;
    switch (engine) {
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        connected = StoreInterBase;
        break;
    case StoreKind::Sqlite:
        connected = StoreBlackfish;
        break;
    case StoreKind::MariaDb:
    case StoreKind::Briefcase:
        break;
    }
    // The converting mode is taken as the connected mode plus 4, so Firebird with toConvert gives
    // StoreInterBase + 4. MariaDb and Briefcase both keep StoreMySQL.
    return toConvert ? connected + 4 : connected;
}

void StoreChoiceTest::createStore(StoreKind engine) {
    switch (engine) {
    case StoreKind::Firebird:
        createFirebirdStore(ProgramDataPath + QStringLiteral("PAVILO.IB"),
                            programDefinitions(engine));
        break;
    case StoreKind::Sqlite:
        createSqliteStore(ProgramDataPath + QStringLiteral("PAVILO.jds"),
                          programDefinitions(engine));
        break;
    case StoreKind::MariaDb:
        mariaDb_ = TestDatabase::create(StoreKind::MariaDb, programDefinitions(engine));
        mySqlDatabaseName_ = mariaDb_->location();
        // This replaces SetUp's unreachable host with the test server's host and port, and
        // writeCredentials stores the server account in the credentials file.
        writeSetting(QStringLiteral("MySQL"), QStringLiteral("HostAddress"),
                     qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST") + QLatin1Char(':') +
                         qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT"));
        writeCredentials(QStringLiteral("MySQL"), qEnvironmentVariable("PAVILO_TEST_MYSQL_USER"),
                         qEnvironmentVariable("PAVILO_TEST_MYSQL_PASSWORD"));
        break;
    case StoreKind::FirebirdServer:
        firebirdServer_ =
            TestDatabase::create(StoreKind::FirebirdServer, programDefinitions(engine));
        writeCredentials(QStringLiteral("InterBase"),
                         qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"),
                         qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD"));
        break;
    case StoreKind::Briefcase:
        break;
    }
}

namespace {

// MariaDb and FirebirdServer dereference their TestDatabase, so createStore must have made it
// first. Briefcase leaves the connection untouched, and the embedded Firebird store is opened as
// SYSDBA with no password.
void configureStoreConnection(StoreKind engine, const TestDatabase* mariaDb,
                              const TestDatabase* firebirdServer,
                              pavilo::sql::SqlConnection& connection) {
    switch (engine) {
    case StoreKind::Firebird:
        connection.driverName = QStringLiteral("Interbase");
        connection.setParam(QStringLiteral("DATABASE"),
                            ProgramDataPath + QStringLiteral("PAVILO.IB"));
        connection.setParam(QStringLiteral("USER_NAME"), QStringLiteral("SYSDBA"));
        break;
    case StoreKind::Sqlite:
        connection.driverName = QStringLiteral("BlackfishSQL");
        connection.setParam(QStringLiteral("DATABASE"),
                            ProgramDataPath + QStringLiteral("PAVILO.jds"));
        break;
    case StoreKind::MariaDb:
        mariaDb->configure(connection);
        break;
    case StoreKind::FirebirdServer:
        firebirdServer->configure(connection);
        break;
    case StoreKind::Briefcase:
        break;
    }
}

} // namespace

void StoreChoiceTest::executeOnStore(StoreKind engine, const QString& statements) {
    pavilo::sql::SqlConnection connection;
    configureStoreConnection(engine, mariaDb_.get(), firebirdServer_.get(), connection);
    // Each call opens its own connection, separate from the database module's connections, and the
    // connection ends when the function returns.
    connection.setConnected(true);
    pavilo::sql::executeScript(connection, statements);
}

int StoreChoiceTest::storeRowCount(StoreKind engine, const QString& table) {
    pavilo::sql::SqlConnection connection;
    configureStoreConnection(engine, mariaDb_.get(), firebirdServer_.get(), connection);
    connection.setConnected(true);
    pavilo::sql::SqlTableGateway gateway(connection, table);
    int count = 0;
    // The rows themselves are ignored; the callback only counts how many fetchAll delivers.
    gateway.fetchAll([&count](const QVariantList&) { ++count; });
    return count;
}

void StoreChoiceTest::setConnectionParameters() {
    database().SetInterBaseConnectionParameters(QStringLiteral("PAVILO.IB"));
    // No setting names a Firebird host: the server is reached through the connection's
    // DATABASE in its "host/port:path" form.
    if (firebirdServer_)
        database().SQLConnection_Interbase.setParam(QStringLiteral("DATABASE"),
                                                    firebirdServer_->location());
    // mySqlDatabaseName_ is set only by createStore for MariaDb; otherwise it is passed as it
    // stands.
    database().SetMySQLConnectionParameters(mySqlDatabaseName_);
    database().SetBlackfishConnectionParameters(QStringLiteral("PAVILO.jds"));
}

void StoreChoiceTest::writeSetting(const QString& section, const QString& key,
                                   const QString& value) {
    CommonAppPropertiesStorage::WriteStringParameter(section, key, value);
}

void StoreChoiceTest::writeCredentials(const QString& section, const QString& userName,
                                       const QString& password) {
    // If save fails, ASSERT_TRUE returns only from this helper, not from the calling test, so the
    // test goes on and is marked failed.
    DataStoreCredentials::Read(DataStoreCredentials::Store::InterBase); // makes the file
    pavilo::ini::IniFile file(DataStoreCredentials::FileName());
    file.load();
    file.writeString(section, QStringLiteral("UserName"), userName);
    file.writeString(section, QStringLiteral("Password"), password);
    // The save writes the whole file back, keeping the other sections that load read in.
    ASSERT_TRUE(file.save());
}

void StoreChoiceTest::writeBriefcaseFiles(int rows) {
    // The fields are those an SQLite store of the program's definitions gives its tables.
    auto scratch = TestDatabase::create(StoreKind::Sqlite, programDefinitions(StoreKind::Sqlite));
    for (const BriefcaseTable& table : BriefcaseTables()) {
        pavilo::data::DataSetProvider provider(scratch->connection(), table.tableName);
        ClientDataSet data;
        data.setProvider(&provider);
        data.open();
        for (int row = 0; row < rows; ++row) {
            data.append();
            for (Field* field : data.fields())
                field->setValue(sampleValue(*field, row));
            data.post();
        }
        // Merging the change log stores the appended rows as plain data in the file rather than as
        // pending inserts.
        data.mergeChangeLog();
        data.saveToFile(briefcaseFile(table.tableName));
        data.close();
    }
}

QString StoreChoiceTest::briefcaseFile(const QString& table) const {
    // For table CUSTOMER this gives ProgramDataPath + "cdsCUSTOMER.xml".
    return ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml");
}

void StoreChoiceTest::duplicateFirstRow(const QString& table) {
    ClientDataSet data;
    data.setFileName(briefcaseFile(table));
    data.open();
    data.first();
    QVariantList values;
    for (const Field* field : data.fields())
        values << field->value();
    data.append();
    for (int i = 0; i < data.fieldCount(); ++i)
        data.field(i).setValue(values.at(i));
    data.post();
    // No saveToFile is called: the data set is closed with its file name still set, whereas
    // dropField clears its name before closing.
    data.mergeChangeLog();
    data.close();
}

void StoreChoiceTest::dropField(const QString& table, const QString& fieldName) {
    ClientDataSet source;
    source.readOnly = true;
    source.setFileName(briefcaseFile(table));
    source.open();
    ClientDataSet target;
    for (const pavilo::data::FieldDef& def : source.fieldDefs()) {
        // Field names are compared without regard to case, and size, required flag and precision
        // are carried over, so the remaining fields match the source exactly.
        if (def.name.compare(fieldName, Qt::CaseInsensitive) != 0)
            target.fieldDefs().add(def.name, def.dataType, def.size, def.required).precision =
                def.precision;
    }
    target.createDataSet();
    for (source.first(); !source.eof(); source.next()) {
        target.append();
        for (Field* field : target.fields())
            field->setValue(source.fieldByName(field->fieldName()).value());
        target.post();
    }
    target.mergeChangeLog();
    // The source's file name is cleared before closing so that closing is not tied to the file
    // that the target then overwrites.
    source.setFileName(QString());
    source.close();
    target.saveToFile(briefcaseFile(table));
    target.close();
}

QHash<QString, QByteArray> filesBelow(const QString& folder) {
    QHash<QString, QByteArray> files;
    // Hidden files and all subfolders are included. Files that cannot be opened are skipped
    // without notice, and each key is the path as the iterator gives it.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
    }
    return files;
}

QStringList StoreChoiceTest::traceLines() const {
    // This reads the trace box of the fixture's own debug module, so it is valid only between
    // SetUp and TearDown.
    return debug_->zrvDebugBox1->Lines();
}

void StoreChoiceTest::clearTrace() {
    debug_->zrvDebugBox1->Clear();
}

} // namespace pavilo::test
