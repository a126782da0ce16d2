#pragma once

#include "platform/dataset/Provider.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTableGateway.h"

#include <QString>

#include <functional>
#include <memory>

// The SQL dataset of a module: its connection and the command that reads its table whole
// ("select * from customer").
class TSQLDataSet {
public:
    explicit TSQLDataSet(QString name = QString()) : Name(std::move(name)) {}

    QString Name;
    pavilo::sql::SqlConnection* SQLConnection = nullptr;
    QString CommandType = QStringLiteral("Dbx.SQL");
    QString CommandText;
    int MaxBlobSize = -1; // blobs are read whole

    // The table the command reads, in capitals as the stores define it ("CUSTOMER"); empty
    // when the command is not of the form "select * from <table>".
    QString TableName() const;
};

// The provider of a client dataset over a SQL dataset: fetches the rows of the select and
// resolves changes to its table, finding a row by all its non-blob fields. OnUpdateData may
// change the field flags before a change log is applied (e.g. a field written but not used
// to find the row).
class TDataSetProvider : public pavilo::data::Provider {
public:
    explicit TDataSetProvider(QString name = QString());
    ~TDataSetProvider() override;

    QString Name;
    TSQLDataSet* DataSet = nullptr;
    pavilo::sql::UpdateMode UpdateMode = pavilo::sql::UpdateMode::WhereAll;
    std::function<void(QList<pavilo::sql::FieldChange>& fields)> OnUpdateData;

    QString providerName() const override { return Name; }
    QString tableName() const override;
    void fetch(pavilo::data::FieldDefs& columns,
               const std::function<void(std::vector<QVariant>&& values)>& onRow) override;
    void beginApply(QList<pavilo::sql::FieldChange>& fields) override;
    void applyChange(const pavilo::sql::RowChange& change) override;
    void endApply(bool commit) override;

private:
    pavilo::sql::SqlConnection& connection() const;
    pavilo::sql::SqlTableGateway& gateway();

    std::unique_ptr<pavilo::sql::SqlTableGateway> gateway_;
    pavilo::sql::SqlConnection* gatewayConnection_ = nullptr;
    quint64 gatewaySession_ = 0;
    QString gatewayTable_;
    bool ownTransaction_ = false;
};
