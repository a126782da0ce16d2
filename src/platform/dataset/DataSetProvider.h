#pragma once

#include "platform/dataset/Provider.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTableGateway.h"

#include <QHash>
#include <memory>

namespace pavilo::data {

// What an update-data handler sees before changes are applied: the flags of every field,
// which it may change (e.g. a field written but not used to find the row).
class UpdateData {
public:
    explicit UpdateData(QList<sql::FieldChange>& fields) : fields_(fields) {}
    QStringList fieldNames() const;
    // Raises DataSetError for a field the table does not have.
    sql::ProviderFlags& providerFlags(const QString& fieldName);

private:
    QList<sql::FieldChange>& fields_;
};

// Reads one SQL table whole ("select * from" + table) and resolves a client dataset's
// changes to it with bound parameters, one transaction per apply.
class DataSetProvider : public Provider {
public:
    DataSetProvider(sql::SqlConnection& connection, QString tableName, QString name = QString());
    ~DataSetProvider() override;

    QString providerName() const override { return name_; }
    QString tableName() const override { return tableName_; }
    sql::SqlConnection& connection() const { return connection_; }

    // How the row of a modify or delete is found (default: by all its non-blob fields).
    sql::UpdateMode updateMode = sql::UpdateMode::WhereAll;
    // Runs once per apply, before the first change.
    std::function<void(UpdateData&)> OnUpdateData;

    void fetch(FieldDefs& columns,
               const std::function<void(std::vector<QVariant>&& values)>& onRow) override;
    // The columns that fetch gives, from the store's catalogue alone: no row is read.
    void describe(FieldDefs& columns);
    void beginApply(QList<sql::FieldChange>& fields) override;
    void applyChange(const sql::RowChange& change) override;
    void endApply(bool commit) override;

private:
    sql::SqlTableGateway& gateway();

    sql::SqlConnection& connection_;
    QString tableName_;
    QString name_;
    std::unique_ptr<sql::SqlTableGateway> gateway_;
    bool inTransaction_ = false;
};

} // namespace pavilo::data
