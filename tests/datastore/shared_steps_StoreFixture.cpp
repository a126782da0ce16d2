#include "datastore/shared_steps_StoreFixture.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>

namespace pavilo::test {

namespace {

const QStringList StoreTables{QStringLiteral("AUTO_INCREMENT"),   QStringLiteral("CUSTOMER"),
                              QStringLiteral("CUSTOMER_ADDRESS"), QStringLiteral("CUSTOMER_ORDER"),
                              QStringLiteral("CUSTOMER_AUCTION"), QStringLiteral("CUSTOMER_HOLD")};

QString ddlFor(bool firebird) {
    const QString blob = firebird ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT");
    const QString cascade = QStringLiteral(
        ",\n    CONSTRAINT FK_%1 FOREIGN KEY (cstmr_key) REFERENCES CUSTOMER (cstmr_key) "
        "ON DELETE CASCADE");
    return QStringLiteral(
               "CREATE TABLE AUTO_INCREMENT (\n"
               "    autoincrement_key VARCHAR(40) NOT NULL,\n"
               "    autoincrement_value INTEGER,\n"
               "    CONSTRAINT PK_AUTO_INCREMENT PRIMARY KEY (autoincrement_key));\n"
               "CREATE TABLE CUSTOMER (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_business_name VARCHAR(60),\n"
               "    cstmr_last_name VARCHAR(40),\n"
               "    cstmr_first_name VARCHAR(30),\n"
               "    cstmr_date_entry TIMESTAMP,\n"
               "    cstmr_date_modify TIMESTAMP,\n"
               "    cstmr_blob %1,\n"
               "    cstmr_balance_outstanding NUMERIC(18,4),\n"
               "    CONSTRAINT PK_CUSTOMER PRIMARY KEY (cstmr_key));\n"
               "CREATE TABLE CUSTOMER_ADDRESS (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_address_id_key INTEGER NOT NULL,\n"
               "    cstmr_address_1 VARCHAR(60),\n"
               "    cstmr_address_city VARCHAR(40),\n"
               "    cstmr_address_use INTEGER,\n"
               "    CONSTRAINT PK_CUSTOMER_ADDRESS PRIMARY KEY (cstmr_key, "
               "cstmr_address_id_key)%2);\n"
               "CREATE TABLE CUSTOMER_ORDER (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_ord_key INTEGER NOT NULL,\n"
               "    cstmr_ord_session VARCHAR(40),\n"
               "    CONSTRAINT PK_CUSTOMER_ORDER PRIMARY KEY (cstmr_key, cstmr_ord_key)%3);\n"
               "CREATE TABLE CUSTOMER_AUCTION (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_actn_key INTEGER NOT NULL,\n"
               "    CONSTRAINT PK_CUSTOMER_AUCTION PRIMARY KEY (cstmr_key, cstmr_actn_key));\n"
               "CREATE TABLE CUSTOMER_HOLD (\n"
               "    cstmr_key INTEGER NOT NULL%4);\n")
        .arg(blob, firebird ? cascade.arg(QStringLiteral("CUSTOMER_ADDRESS")) : QString(),
             firebird ? cascade.arg(QStringLiteral("CUSTOMER_ORDER")) : QString(),
             firebird ? QStringLiteral(",\n    CONSTRAINT FK_CUSTOMER_HOLD FOREIGN KEY "
                                       "(cstmr_key) REFERENCES CUSTOMER (cstmr_key)")
                      : QString());
}

} // namespace

const char* storeKindName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Sqlite:
        return "SQLite";
    case StoreKind::Firebird:
        return "Firebird";
    case StoreKind::Briefcase:
        return "Briefcase";
    case StoreKind::FirebirdServer:
        return "FirebirdServer";
    }
    return "";
}

TestEngine storeKindEngine(StoreKind kind) {
    switch (kind) {
    case StoreKind::Firebird:
        return TestEngine::Firebird;
    case StoreKind::FirebirdServer:
        return TestEngine::FirebirdServer;
    case StoreKind::Sqlite:
    case StoreKind::Briefcase:
        break;
    }
    return TestEngine::Sqlite;
}

bool isInterBaseStore(StoreKind kind) {
    return kind == StoreKind::Firebird || kind == StoreKind::FirebirdServer;
}

QString storeTestDdl(StoreKind kind) {
    return ddlFor(isInterBaseStore(kind));
}

StoreFixture::StoreFixture(StoreKind kind) : kind_(kind) {
    ProgramDataPath = dataHome() + QStringLiteral("/store-") + QString::number(quintptr(this)) +
                      QStringLiteral("/");
    QDir().mkpath(ProgramDataPath);
    ActiveScreenCode = 0;
    TraceLabelStack().Clear();
    debug_ = std::make_unique<TDataModule_Debug>(
        nullptr, QStringList{QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
    DataModule_Debug = debug_.get();
    if (kind_ == StoreKind::Briefcase)
        writeEmptyBriefcaseFiles();
    else
        database_ = TestDatabase::create(storeKindEngine(kind_), storeTestDdl(kind_));
    createModules();
}

StoreFixture::~StoreFixture() {
    releaseModules();
    database_.reset();
    DataModule_Debug = nullptr;
    debug_.reset();
    TraceLabelStack().Clear();
    ActiveScreenCode = 0;
}

// The briefcase files hold the structure of the same tables: an SQLite store is made from
// the DDL and each table written from it, without rows.
void StoreFixture::writeEmptyBriefcaseFiles() {
    auto source = TestDatabase::create(TestEngine::Sqlite, storeTestDdl(StoreKind::Sqlite));
    for (const QString& table : StoreTables) {
        pavilo::data::DataSetProvider provider(source->connection(), table);
        pavilo::data::ClientDataSet data;
        data.setProvider(&provider);
        data.open();
        data.saveToFile(briefcaseFile(table));
        data.close();
    }
}

void StoreFixture::createModules() {
    DataModule_Database = new TDataModule_Database();
    if (database_) {
        pavilo::sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
        database_->configure(app);
        app.connectionName = isInterBaseStore(kind_) ? QStringLiteral("InterbaseConnection")
                                                     : QStringLiteral("BlackfishSQLCONNECTION");
        app.setConnected(true);
    }
    DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
}

void StoreFixture::releaseModules() {
    delete DataModule_AUTOINCREMENT;
    DataModule_AUTOINCREMENT = nullptr;
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

void StoreFixture::restart() {
    releaseModules();
    createModules();
}

QStringList StoreFixture::traceLines() const {
    return debug_->zrvDebugBox1->Lines();
}

void StoreFixture::clearTrace() {
    debug_->zrvDebugBox1->Clear();
}

QString StoreFixture::briefcaseFile(const QString& table) const {
    return ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml");
}

void StoreFixture::execute(const QString& statement) const {
    if (!database_)
        return;
    pavilo::sql::SqlConnection writer;
    database_->configure(writer);
    writer.setConnected(true);
    pavilo::sql::executeScript(writer, statement);
}

QList<QVariantMap> StoreFixture::storedRows(const QString& table) const {
    QList<QVariantMap> rows;
    if (database_) {
        pavilo::sql::SqlConnection reader;
        database_->configure(reader);
        reader.setConnected(true);
        pavilo::sql::SqlTableGateway gateway(reader, table);
        const QList<pavilo::sql::ColumnInfo> columns = gateway.columns();
        gateway.fetchAll([&](const QVariantList& values) {
            QVariantMap row;
            for (int i = 0; i < columns.size(); ++i)
                row.insert(columns.at(i).name.toLower(), values.at(i));
            rows << row;
        });
        return rows;
    }
    pavilo::data::ClientDataSet file;
    file.readOnly = true;
    file.setFileName(briefcaseFile(table));
    file.open();
    for (file.first(); !file.eof(); file.next()) {
        QVariantMap row;
        for (const pavilo::data::Field* field : file.fields())
            row.insert(field->fieldName().toLower(), field->value());
        rows << row;
    }
    return rows;
}

} // namespace pavilo::test
