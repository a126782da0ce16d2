#include "records/MemberTestStore.h"

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "datastore/StoreCreation.h"
#include "datastore/StoreDefinitions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/ProgramModules.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace pavilo::test {

namespace {

QString definitions(MemberStoreKind kind) {
    const TestEngine test = memberStoreEngine(kind);
    const StoreEngine engine = test == TestEngine::MariaDb  ? StoreEngine::MariaDb
                               : test == TestEngine::Sqlite ? StoreEngine::Sqlite
                                                            : StoreEngine::Firebird;
    return StoreDefinitions::readScript(engine, QStringLiteral(PAVILO_DDL_DIR));
}

// Every table of the store as an empty briefcase file, from a scratch SQLite store.
void writeEmptyBriefcaseFiles() {
    const QString script = definitions(MemberStoreKind::Sqlite);
    auto scratch = TestDatabase::create(TestEngine::Sqlite, script);
    for (const QString& table : tablesCreatedBy(script)) {
        data::DataSetProvider provider(scratch->connection(), table);
        data::ClientDataSet rows;
        rows.setProvider(&provider);
        rows.open();
        rows.saveToFile(ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml"));
        rows.close();
    }
}

void copyDemonstrationFiles() {
    const QDir demo(QStringLiteral(PAVILO_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        QFile::copy(demo.filePath(name), ProgramDataPath + name);
}

} // namespace

TestEngine memberStoreEngine(MemberStoreKind kind) {
    switch (kind) {
    case MemberStoreKind::Firebird:
        return TestEngine::Firebird;
    case MemberStoreKind::MariaDb:
        return TestEngine::MariaDb;
    case MemberStoreKind::FirebirdServer:
        return TestEngine::FirebirdServer;
    case MemberStoreKind::Sqlite:
    case MemberStoreKind::Briefcase:
        break;
    }
    return TestEngine::Sqlite;
}

const char* memberStoreKindName(MemberStoreKind kind) {
    switch (kind) {
    case MemberStoreKind::MariaDb:
        return "MariaDB";
    case MemberStoreKind::FirebirdServer:
        return "FirebirdServer";
    case MemberStoreKind::Sqlite:
        return "SQLite";
    case MemberStoreKind::Firebird:
        return "Firebird";
    case MemberStoreKind::Briefcase:
        return "Briefcase";
    }
    return "";
}

MemberStore::MemberStore(MemberStoreKind kind, MemberStoreContent content) : kind_(kind) {
    ProgramDataPath = dataHome() + QStringLiteral("/store-") + QString::number(quintptr(this)) +
                      QStringLiteral("/");
    QDir(ProgramDataPath).removeRecursively();
    QDir().mkpath(ProgramDataPath);
    ActiveScreenCode = 0;
    TraceLabelStack().Clear();
    debug_ = std::make_unique<TDataModule_Debug>(
        nullptr, QStringList{QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
    DataModule_Debug = debug_.get();
    if (kind_ != MemberStoreKind::Briefcase)
        database_ = TestDatabase::create(memberStoreEngine(kind_), definitions(kind_));

    if (content == MemberStoreContent::Demonstration)
        copyDemonstrationFiles();
    else if (!database_)
        writeEmptyBriefcaseFiles();
    createModules();
    if (database_ && content == MemberStoreContent::Demonstration) {
        // The demonstration show goes into the server as the program's conversion does.
        DataModule_Database->PopulateServerTables();
        for (const QString& name : QDir(ProgramDataPath).entryList({"cds*.xml"}, QDir::Files))
            QFile::remove(ProgramDataPath + name);
    }
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

MemberStore::~MemberStore() {
    releaseModules();
    database_.reset();
    DataModule_Debug = nullptr;
    debug_.reset();
    TraceLabelStack().Clear();
    ActiveScreenCode = 0;
}

void MemberStore::createModules() {
    ProgramModuleChoice choice;
    if (database_) {
        choice.afterDatabaseModule = [this] {
            sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
            database_->configure(app);
            const TestEngine engine = memberStoreEngine(kind_);
            if (!programAddress_.isEmpty()) {
                if (engine == TestEngine::MariaDb) {
                    app.setParam(QStringLiteral("HOSTNAME"), programAddress_);
                } else {
                    // "host/port:path": the path on the server stays.
                    const QString location = app.param(QStringLiteral("DATABASE"));
                    app.setParam(
                        QStringLiteral("DATABASE"),
                        QString(programAddress_).replace(QLatin1Char(':'), QLatin1Char('/')) +
                            location.mid(location.indexOf(QLatin1Char(':'))));
                }
            }
            if (programTimeoutSeconds_ > 0)
                app.timeoutSeconds = programTimeoutSeconds_;
            app.connectionName =
                engine == TestEngine::Sqlite    ? QStringLiteral("BlackfishSQLCONNECTION")
                : engine == TestEngine::MariaDb ? QStringLiteral("Devart MySQL")
                                                : QStringLiteral("InterbaseConnection");
            app.setConnected(true);
        };
    }
    CreateProgramModules(choice);
}

void MemberStore::releaseModules() {
    ReleaseProgramModules();
}

void MemberStore::restart() {
    releaseModules();
    createModules();
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

QList<QVariantMap> MemberStore::storedRows(const QString& table) const {
    QList<QVariantMap> rows;
    if (database_) {
        sql::SqlConnection second(QStringLiteral("member-store-reader"));
        database_->configure(second);
        second.setConnected(true);
        {
            sql::SqlTableGateway gateway(second, table);
            const QList<sql::ColumnInfo> columns = gateway.columns();
            gateway.fetchAll([&](const QVariantList& values) {
                QVariantMap row;
                for (int i = 0; i < columns.size(); ++i)
                    row.insert(columns.at(i).name.toLower(), values.at(i));
                rows << row;
            });
        }
        second.setConnected(false);
    } else {
        data::ClientDataSet file;
        file.setFileName(ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml"));
        file.open();
        for (file.first(); !file.eof(); file.next()) {
            QVariantMap row;
            for (const data::Field* field : file.fields())
                row.insert(field->fieldName().toLower(), field->value());
            rows << row;
        }
        file.close();
    }
    return rows;
}

QList<QVariantMap> MemberStore::storedRows(const QString& table, const QString& field,
                                           const QVariant& value) const {
    QList<QVariantMap> matching;
    for (const QVariantMap& row : storedRows(table)) {
        if (row.value(field).toString() == value.toString())
            matching << row;
    }
    return matching;
}

void MemberStore::execute(const QString& statement) const {
    sql::SqlConnection second(QStringLiteral("member-store-writer"));
    database_->configure(second);
    second.setConnected(true);
    QSqlQuery query(second.database());
    if (!query.exec(statement))
        throw std::runtime_error(query.lastError().text().toStdString());
    second.setConnected(false);
}

void MemberStore::cutProgramConnection() const {
    const bool mariaDb = kind_ == MemberStoreKind::MariaDb;
    if (!mariaDb && kind_ != MemberStoreKind::FirebirdServer)
        throw std::logic_error("only a server's connection can be cut");
    QSqlQuery own(DataModule_Database->SQLConnection_Application.database());
    if (!own.exec(mariaDb ? QStringLiteral("select connection_id()")
                          : QStringLiteral("select current_connection from rdb$database")) ||
        !own.next())
        throw std::runtime_error(own.lastError().text().toStdString());
    const QString id = own.value(0).toString();
    own.finish();
    execute(mariaDb
                ? QStringLiteral("KILL ") + id
                : QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
}

QString MemberStore::serverHost() const {
    return kind_ == MemberStoreKind::MariaDb ? qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST")
                                             : qEnvironmentVariable("PAVILO_TEST_FIREBIRD_HOST");
}

int MemberStore::serverPort() const {
    return (kind_ == MemberStoreKind::MariaDb ? qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT")
                                              : qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PORT"))
        .toInt();
}

void MemberStore::routeProgramConnection(const QString& hostAndPort, int timeoutSeconds) {
    programAddress_ = hostAndPort;
    programTimeoutSeconds_ = timeoutSeconds;
}

MemberStore::CutAtApply::CutAtApply(const MemberStore& store, data::DataSetProvider& provider)
    : provider_(provider), ownStep_(provider.OnUpdateData) {
    provider.OnUpdateData = [this, &store](data::UpdateData& data) {
        if (!cut_) {
            cut_ = true;
            store.cutProgramConnection();
        }
        if (ownStep_)
            ownStep_(data);
    };
}

MemberStore::CutAtApply::~CutAtApply() {
    provider_.OnUpdateData = ownStep_;
}

QStringList MemberStore::traceLines() const {
    return DataModule_Debug->zrvDebugBox1->Lines();
}

} // namespace pavilo::test
