#pragma once

#include "datastore/SqlDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>
#include <optional>

// The key generator: one counter row per table in AUTO_INCREMENT (AUTOINCREMENT_KEY, the
// table's name in capitals; AUTOINCREMENT_VALUE, the next key to hand out), read and
// written on the server or in its briefcase file like any other table. Each call opens the
// table, counts, posts (applied or merged at once) and closes it, so that in briefcase work
// the file holds the new value as soon as the call returns. On a server the count is a
// compare-and-set, tried again when another desktop moved the counter meanwhile: desktops
// sharing one server never get the same key, and a key whose update failed is never given.
class TDataModule_AUTOINCREMENT : public QObject {
    Q_OBJECT
public:
    // Needs DataModule_Database (its shared connection feeds the provider).
    explicit TDataModule_AUTOINCREMENT(QObject* owner = nullptr);
    ~TDataModule_AUTOINCREMENT() override;

    TSQLDataSet SQLDataSet_AutoIncrement{QStringLiteral("SQLDataSet_AutoIncrement")};
    pavilo::data::DataSetProvider DataSetProvider_AutoIncrement;
    pavilo::data::ClientDataSet ClientDataSet_AutoIncrement{
        QStringLiteral("ClientDataSet_AutoIncrement")};
    pavilo::data::DataSource DataSource_AutoIncrement;

    bool ClosingFlag = false;

    // The key for a new row of the table KeyStr; PrimeInt when the table has no counter yet.
    int AutoIncrement(int PrimeInt, const QString& KeyStr);

    bool DataSetOpen();
    void DataSetClose();
    void DataSetSaveLocal();
    void DataSetSaveServer();
    void GetXMLTableName(QString& tableName) const;

private:
    void DataModuleCreate();
    // One count: the key, or nothing when the server refused the counter's update.
    std::optional<int> CountOnce(int PrimeInt, const QString& KeyStr);
    void ClientDataSet_AutoIncrementAfterPost(pavilo::data::DataSet& dataSet);
    void ClientDataSet_AutoIncrementReconcileError(pavilo::data::ClientDataSet& dataSet,
                                                   pavilo::data::ReconcileError& error,
                                                   pavilo::data::UpdateKind kind,
                                                   pavilo::data::ReconcileAction& action);

    bool counting_ = false;
    int refusedCount_ = 0;
    QString lastRefusal_;
};

// Created fourth of all modules by the program body; empty before and after.
extern TDataModule_AUTOINCREMENT* DataModule_AUTOINCREMENT;
