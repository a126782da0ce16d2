#pragma once

#include "datastore/SqlDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>
#include <optional>

// Reads SYS_USE through the table's provider, handing on only the rows whose key equals the
// bound key value (all rows while no key is bound), and resolves changes through the same
// provider. The key is compared as a value and never becomes part of a statement's text.
class TSysUseKeyProvider : public pavilo::data::Provider {
public:
    TSysUseKeyProvider(pavilo::sql::SqlConnection& connection, QString name);

    // The value of the ":sys_use_key" parameter; none reads every row.
    void BindKey(const std::optional<QString>& key) { key_ = key; }

    QString providerName() const override { return table_.providerName(); }
    QString tableName() const override { return table_.tableName(); }
    void fetch(pavilo::data::FieldDefs& columns,
               const std::function<void(std::vector<QVariant>&& values)>& onRow) override;
    void beginApply(QList<pavilo::sql::FieldChange>& fields) override;
    void applyChange(const pavilo::sql::RowChange& change) override;
    void endApply(bool commit) override;

private:
    pavilo::data::DataSetProvider table_;
    std::optional<QString> key_;
};

// The system-use record: program-wide facts kept as keyed rows of SYS_USE (sys_use_key, the
// name of the fact; sys_use_date1, its date and time). The program keeps one row,
// "LastBackup", the end of the last successful backup.
class TDataModule_SYSUSE : public QObject {
    Q_OBJECT
public:
    // Needs DataModule_Database (its shared connection feeds the provider).
    explicit TDataModule_SYSUSE(QObject* owner = nullptr);
    ~TDataModule_SYSUSE() override;

    TSQLDataSet SQLDataSet_SysUse{QStringLiteral("SQLDataSet_SysUse")};
    TSysUseKeyProvider DataSetProvider_SysUse;
    pavilo::data::ClientDataSet ClientDataSet_SysUse{QStringLiteral("ClientDataSet_SysUse")};
    pavilo::data::DataSource DataSource_SysUse;

    bool ClosingFlag = false;
    // The key given to the last DataSetOpen; new rows take it.
    QString CurrentKey;

    // Opens the rows of one key (every row for an empty key on the server); false when the
    // table or its file cannot be opened.
    bool DataSetOpen(const QString& key);
    void DataSetClose();
    void DataSetSaveLocal();
    void DataSetSaveServer();
    QString GetXMLTableName() const;
    void GetXMLTableName(QString& tableName) const { tableName = GetXMLTableName(); }

private:
    void DataModuleCreate();
    void ClientDataSet_SysUseAfterOpen(pavilo::data::DataSet& dataSet);
    void ClientDataSet_SysUseBeforePost(pavilo::data::DataSet& dataSet);
    void ClientDataSet_SysUseAfterPost(pavilo::data::DataSet& dataSet);
    void ClientDataSet_SysUseAfterDelete(pavilo::data::DataSet& dataSet);
    void ClientDataSet_SysUsePostError(pavilo::data::DataSet& dataSet,
                                       const pavilo::Exception& error,
                                       pavilo::data::DataAction& action);
    void ClientDataSet_SysUseReconcileError(pavilo::data::ClientDataSet& dataSet,
                                            pavilo::data::ReconcileError& error,
                                            pavilo::data::UpdateKind kind,
                                            pavilo::data::ReconcileAction& action);
    void ShowOnlyCurrentKey(pavilo::data::DataSet& dataSet, bool& accept) const;
};

// Created seventh of all modules by the program body; empty before and after.
extern TDataModule_SYSUSE* DataModule_SYSUSE;

// The fact that holds the end of the last successful backup.
inline const QString SysUseKeyLastBackup = QStringLiteral("LastBackup");
