#pragma once

#include <QStringList>

// What the main window and the start-up screens ask of the data store's connection half,
// in one place: the connection parameters, the store choice, the problem lines, the field
// sizes and the two whole-store operations.
namespace StoreConnectionCalls {

// The parameters of the three server connections for the program's database names.
void SetConnectionParameters();
// Chooses the data-store mode; true when a store is usable.
bool SetDataStoreConnection();
// Reads the field sizes of the open store.
void GetPhysicalSizesForTableCreation();
// Copies every briefcase file into the server.
void PopulateServerTables();
// Writes every briefcase file from the server (while connected).
void GenerateXMLDataSets();
// Closes the shared connection when it is open.
void DisconnectApplication();

// The problem lines the store tests collected; empty when the data store does not exist.
QStringList ConnectionMessages();
void ClearConnectionMessages();

} // namespace StoreConnectionCalls
