/*
 * Forwards each start-up and main-window request to the shared data-store module, fetched through
 * RequireDataModuleDatabase, so callers need not reach it themselves. The three connection kinds
 * share one base name with different suffixes. The disconnect and message calls test the
 * DataModule_Database global instead, so they do nothing, or return an empty list, when the module
 * does not exist.
 */
#include "shell/StoreConnectionCalls.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/core/Exception.h"

namespace StoreConnectionCalls {

namespace {

const QString DatabaseName = QStringLiteral("PAVILO");

} // namespace

void SetConnectionParameters() {
    TDataModule_Database& store = RequireDataModuleDatabase();
    // Example: InterBase gets PAVILO.IB and Blackfish gets PAVILO.jds, while MySQL takes the bare
    // name.
    store.SetInterBaseConnectionParameters(DatabaseName + QStringLiteral(".IB"));
    store.SetMySQLConnectionParameters(DatabaseName);
    store.SetBlackfishConnectionParameters(DatabaseName + QStringLiteral(".jds"));
}

bool SetDataStoreConnection() {
    return RequireDataModuleDatabase().SetDataStoreConnection();
}

void GetPhysicalSizesForTableCreation() {
    RequireDataModuleDatabase().GetPhysicalSizesForTableCreation();
}

void PopulateServerTables() {
    RequireDataModuleDatabase().PopulateServerTables();
}

void GenerateXMLDataSets() {
    RequireDataModuleDatabase().GenerateXMLDataSets();
}

void DisconnectApplication() {
    if (DataModule_Database && DataModule_Database->SQLConnection_Application.connected())
        DataModule_Database->SQLConnection_Application.setConnected(false);
}

QStringList ConnectionMessages() {
    if (!DataModule_Database || !DataModule_Database->ConnectionMessages)
        return {};
    // Returned by value, so clearing the messages later leaves the caller's list intact.
    return *DataModule_Database->ConnectionMessages;
}

void ClearConnectionMessages() {
    if (DataModule_Database && DataModule_Database->ConnectionMessages)
        DataModule_Database->ConnectionMessages->clear();
}

} // namespace StoreConnectionCalls
