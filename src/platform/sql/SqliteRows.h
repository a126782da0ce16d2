#pragma once

#include "platform/sql/SqlTypes.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

namespace pavilo::sql {

// Runs a select on an SQLite database through SQLite's own interface and gives every row, its
// values in the order of `columns` (found in the result by name, without regard to case), each
// value what readValue makes of what Qt's SQLite driver reads. The driver builds a variant for
// every cell and turns every text into UTF-16 inside SQLite; a table of many rows reads in a
// fraction of the time this way. False, with nothing read, when the connection has no SQLite
// handle or the select cannot be prepared: the driver's road then reads the rows (and tells
// why it cannot). Raises SqlError for a column the result lacks or a failed step.
bool fetchAllFromSqlite(const QSqlDatabase& database, const QString& select,
                        const QString& tableName, const QList<ColumnInfo>& columns,
                        const std::function<void(QVariantList& row)>& onRow);

// Whether an SQLite connection is inside a transaction: SQLite ends one itself after some
// failures (a full disk, an I/O error). False when the connection has no SQLite handle.
bool sqliteInTransaction(const QSqlDatabase& database);

} // namespace pavilo::sql
