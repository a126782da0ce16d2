#pragma once

// A fresh installation for the store-choice tests: data and configuration folders of its
// own, the trace module with its window shown (so lines can be read back), the data-store
// module, the key generator, the system-use record, the user-field definitions, the briefcase
// container and the member modules. Stores are made from the program's own definitions:
// "PAVILO.IB" (embedded Firebird) and "PAVILO.jds" (SQLite) in the data folder, or a
// database of its own on the test MariaDB server or the test Firebird server (which the
// InterBase connection reaches in its "host/port:path" form).

#include "datastore/DataModuleDatabase.h"
#include "support/TestDatabases.h"
#include "trace/DataModuleDebug.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::test {

// Every file below the folder, by path, with its bytes.
QHash<QString, QByteArray> filesBelow(const QString& folder);

class StoreChoiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TDataModule_Database& database() { return *DataModule_Database; }

    // The mode a server of the engine gives: connected (1, 2, 3) or to convert (5, 6, 7).
    static std::uint32_t serverMode(StoreKind engine, bool toConvert);

    // Makes the engine's empty store where the program looks for it; for MariaDB also points
    // the "MySQL" host setting and credentials at the test server, for the Firebird server the
    // "InterBase" credentials (and, in setConnectionParameters, the InterBase connection).
    void createStore(StoreKind engine);
    // Runs statements on the store made by createStore, through a connection of its own.
    void executeOnStore(StoreKind engine, const QString& statements);
    // Rows of a table in the store made by createStore.
    int storeRowCount(StoreKind engine, const QString& table);

    // Sets the three connections' parameters as the main window does at start.
    void setConnectionParameters();

    void writeSetting(const QString& section, const QString& key, const QString& value);
    void writeCredentials(const QString& section, const QString& userName, const QString& password);

    // All 26 briefcase files in the data folder, `rows` rows each, with the fields a store
    // gives its tables and values of every kind (texts beyond ASCII, four-decimal amounts,
    // times with milliseconds, memos, empty values); related tables share their key values.
    void writeBriefcaseFiles(int rows = 3);
    QString briefcaseFile(const QString& table) const;
    // Appends a copy of the file's first row (same key) to the file.
    void duplicateFirstRow(const QString& table);
    // Writes the file again without one of its fields.
    void dropField(const QString& table, const QString& field);

    QStringList traceLines() const;
    void clearTrace();

    QString folder_;
    std::unique_ptr<TDataModule_Debug> debug_;
    std::unique_ptr<TestDatabase> mariaDb_;
    std::unique_ptr<TestDatabase> firebirdServer_;
    QString mySqlDatabaseName_ = QStringLiteral("PAVILO");

    // Frees and creates the modules again, as the next start of the program does.
    void createModules();
    void releaseModules();
};

} // namespace pavilo::test
