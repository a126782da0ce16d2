#pragma once

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTypes.h"

#include <QVariantList>
#include <functional>
#include <memory>

namespace pavilo::sql {

// Reads one table whole ("select * from" + table) and resolves changed rows to it with
// bound parameters; statements are prepared once per shape and reused. Field names are
// looked up without regard to case (Firebird reports them in capitals). A gateway must be
// destroyed before its connection.
class SqlTableGateway {
public:
    SqlTableGateway(SqlConnection& connection, QString tableName);
    ~SqlTableGateway();

    const QString& tableName() const;

    // Columns of the table in select order (available after fetchAll, or on demand).
    QList<ColumnInfo> columns();

    // One pass over every row; each row's values follow columns() order. The callback may take
    // the values out of the row: every place is filled anew for the next row.
    void fetchAll(const std::function<void(QVariantList& row)>& onRow);

    // Resolves one change. Raises SqlError with the driver's text when the statement fails
    // or when a modify or delete finds no row ("Record not found or changed by another user").
    // Every read and write runs as a step of the connection (SqlConnection::run): a lost
    // session comes back there.
    void apply(const RowChange& change, UpdateMode mode = UpdateMode::WhereAll);

private:
    void applyOnce(const RowChange& change, UpdateMode mode);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pavilo::sql
