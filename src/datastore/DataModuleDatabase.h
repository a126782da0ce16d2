#pragma once

#include "datastore/DataNavigator.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/sql/SqlConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class TFrame_ApplicationStatusBar;

// The data-store module: the shared connection that every entity module reads through, and
// the steps that all entity modules share (opening a client dataset on the server or on its
// briefcase file, applying each change at once, cascading deletes where the store does not,
// building and removing editing and reporting copies, field layout, navigator buttons,
// status text and the blank-field error).
//
// Whether SQLConnection_Application is connected decides, for the whole program, between
// server work and briefcase work.
// The characters a text field holds, from its storage size as the size settings keep it
// (the class library counts one more); 0 (no limit) while the size is not known.
inline int TextLengthOfStorageSize(int storageSize) {
    return storageSize > 0 ? storageSize - 1 : 0;
}

class TDataModule_Database : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Database(QObject* owner = nullptr);
    ~TDataModule_Database() override;

    // The server connections; the mode choice copies the chosen one into
    // SQLConnection_Application, the only connection the entity modules use.
    pavilo::sql::SqlConnection SQLConnection_Interbase{QStringLiteral("InterbaseConnection")};
    pavilo::sql::SqlConnection SQLConnection_MySQL{QStringLiteral("Devart MySQL")};
    pavilo::sql::SqlConnection SQLConnection_Blackfish{QStringLiteral("BlackfishSQLCONNECTION")};
    pavilo::sql::SqlConnection SQLConnection_Application;

    // Problem texts of the store tests, one line each, beginning with the store's name.
    std::unique_ptr<QStringList> ConnectionMessages;

    // ---- connections and the store choice (DataModuleDatabaseConnections.cpp) ------------
    // Parameters of the three server connections, from the host settings and the
    // installation's credentials; the trace shows them without user name and password.
    void SetInterBaseConnectionParameters(const QString& databaseFileName);
    void SetMySQLConnectionParameters(const QString& databaseName);
    void SetBlackfishConnectionParameters(const QString& databaseFileName);
    // Store tests: each tries its store, adds its problems to ConnectionMessages and leaves
    // every server connection closed.
    bool EvaluateXML();
    bool EvaluateInterBase();
    bool EvaluateMySQL();
    bool EvaluateBlackfish();
    // Makes SQLConnection_Application a connected copy of the server connection.
    void CopySQLConnection(pavilo::sql::SqlConnection& source);
    // Chooses DataStoreMode; true when it is not 0.
    bool SetDataStoreConnection();
    // Copies every briefcase file into the server (one transaction).
    void PopulateServerTables();
    // Writes every briefcase file from the server, while connected.
    void GenerateXMLDataSets();
    // Reads the thirteen field sizes of the open store into the size settings.
    void GetPhysicalSizesForTableCreation();

    // True when SQLConnection_Application is connected (server work).
    bool ApplicationConnected() const;
    // True when SQLConnection_Application is connected through the InterBase connection,
    // whose database deletes dependent rows itself.
    bool InterbaseConnected() const;

    // ---- reading and applying ---------------------------------------------------------
    bool OpenClientDataSet(pavilo::data::ClientDataSet& dataSet, const QString& tableName);
    QString SetBriefcaseFileName(const QString& tableName) const;
    int ApplyUpdateToDataset(pavilo::data::DataSet& dataSet);
    void NonInterbaseVersionCascadeDelete(pavilo::data::ClientDataSet& dataSet);
    void RemoveRecords(pavilo::data::ClientDataSet& dataSet);
    // Raises "%s cannot be blank." (after focusing the field's control) when a form is given.
    void BeforePostBlankError(QWidget* form, const QString& fieldName,
                              pavilo::data::DataSet& dataSet, const QString& label);

    // ---- editing and reporting copies -------------------------------------------------
    void CreateProxyStructure(pavilo::data::MemTable& table);
    void PopulateProxyPropertiesByKey(pavilo::data::MemTable& table, const QString& kind,
                                      const QString& fieldId, const QString& fieldValue);
    void CreateIdenticalkbmProxyStructure(pavilo::data::MemTable& table,
                                          pavilo::data::ClientDataSet& source);
    void CreateIdenticalcdsProxyStructure(pavilo::data::ClientDataSet& target,
                                          pavilo::data::ClientDataSet& source);
    // Adds a copy of one field's definition (name, type, size, required flag) of the open
    // source, as the identical structures copy each field.
    void cdsAddDef(pavilo::data::FieldDefs& target, const pavilo::data::DataSet& source,
                   const QString& fieldName);
    void RemovekbmProxyStructure(pavilo::data::MemTable& table);
    void RemovecdsProxyStructure(pavilo::data::ClientDataSet& dataSet);
    void ReportProxyClone(pavilo::data::ClientDataSet& dataSet, pavilo::data::MemTable& table);
    void WriteRptRecords(pavilo::data::ClientDataSet& dataSet, pavilo::data::MemTable& table);
    void PopulateServerDataFields(pavilo::data::ClientDataSet& dataSet, const QString& tableName);

    // ---- field layout ------------------------------------------------------------------
    void FieldDisplayDecimalPlaces(pavilo::data::DataSet& dataSet, const QString& fieldName,
                                   int fixedDecimals, int optionalDecimals);
    void SetFieldDisplayName(pavilo::data::DataSet& dataSet, const QString& fieldName,
                             const QString& label);
    void SetFieldDisplayWidth(pavilo::data::DataSet& dataSet, const QString& fieldName, int width);
    bool SetFieldVisible(pavilo::data::DataSet& dataSet, bool visible);
    void ReleaseFilterBeforeOpen(pavilo::data::DataSet& dataSet);

    // ---- screen state ------------------------------------------------------------------
    void CommonSetfcStatusMessage(TFrame_ApplicationStatusBar* statusBar,
                                  pavilo::data::DataSetState state);
    // Navigator kinds: 0 = insert, delete and edit; 1 = delete and edit; 2 = edit only.
    void CommonSetNavigatorButtons(DataNavigator* navigator, pavilo::data::DataSetState state,
                                   int kind);
    void DisplayState(pavilo::data::DataSetState state);

private:
    bool EvaluateServer(pavilo::sql::SqlConnection& connection, const QString& storeName,
                        bool withInstallationLines);
    void DataModule_DatabaseCreate();
    void DataModuleDestroy();
    void DefineIdenticalFields(pavilo::data::FieldDefs& target,
                               const pavilo::data::DataSet& source);
};

// Created second of all modules by the program body; empty before and after.
extern TDataModule_Database* DataModule_Database;

// The data-store module for the modules that work through it; raises while it does not exist.
TDataModule_Database& RequireDataModuleDatabase();

// Host settings of the server connections (settings file, sections "MySQL" and
// "Blackfish"): the stored "HostAddress" unless blank, else "localhost".
QString MySQLHostAddress();
QString BlackfishHostAddress();
// How long the MySQL (or InterBase) connection waits for its server before it gives up:
// "TimeoutSeconds" of section "MySQL" (or "InterBase"), whole seconds from 1 to 3600; blank or
// anything else gives 30.
int MySQLTimeoutSeconds();
int InterBaseTimeoutSeconds();
// The SQLite store's file: the default for the host "localhost" (exactly), else the stored
// "HostDatabaseFileName" of section "Blackfish", which may be empty.
QString BlackfishDatabaseFileName(const QString& defaultFileName);

// The control of a form that edits the field: the first child widget whose "dataField"
// property names it (without regard to case); null when none does.
QWidget* FindFieldControl(QWidget* form, const QString& fieldName);
