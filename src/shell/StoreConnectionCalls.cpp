#include "shell/StoreConnectionCalls.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/core/Exception.h"

namespace StoreConnectionCalls {

namespace {

TDataModule_Database& database() {
    if (!DataModule_Database)
        throw pavilo::Exception(QStringLiteral("The data-store module does not exist"));
    return *DataModule_Database;
}

const QString DatabaseName = QStringLiteral("PAVILO");

} // namespace

void SetConnectionParameters() {
    TDataModule_Database& store = database();
    store.SetInterBaseConnectionParameters(DatabaseName + QStringLiteral(".IB"));
    store.SetMySQLConnectionParameters(DatabaseName);
    store.SetBlackfishConnectionParameters(DatabaseName + QStringLiteral(".jds"));
}

bool SetDataStoreConnection() {
    return database().SetDataStoreConnection();
}

void GetPhysicalSizesForTableCreation() {
    database().GetPhysicalSizesForTableCreation();
}

void PopulateServerTables() {
    database().PopulateServerTables();
}

void GenerateXMLDataSets() {
    database().GenerateXMLDataSets();
}

void DisconnectApplication() {
    if (DataModule_Database && DataModule_Database->SQLConnection_Application.connected())
        DataModule_Database->SQLConnection_Application.setConnected(false);
}

QStringList ConnectionMessages() {
    if (!DataModule_Database || !DataModule_Database->ConnectionMessages)
        return {};
    return *DataModule_Database->ConnectionMessages;
}

void ClearConnectionMessages() {
    if (DataModule_Database && DataModule_Database->ConnectionMessages)
        DataModule_Database->ConnectionMessages->clear();
}

} // namespace StoreConnectionCalls
