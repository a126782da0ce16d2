#pragma once

#include "platform/sql/SqlTypes.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace pavilo::sql {

// Where each of `columns` stands among the column names of a result, found by name without
// regard to case. Raises SqlError naming the table for a column the result lacks.
QList<int> columnPositions(const QStringList& resultNames, const QList<ColumnInfo>& columns,
                           const QString& tableName);

// Gives every row of a select that ran through Qt's driver, its values in the order of
// `columns`, each value what readValue makes of it. Raises SqlError for a column the result
// lacks, a value that cannot be read or a failed fetch.
void fetchAllFromDriver(QSqlQuery& select, const QList<ColumnInfo>& columns,
                        const QString& tableName,
                        const std::function<void(QVariantList& row)>& onRow);

} // namespace pavilo::sql
