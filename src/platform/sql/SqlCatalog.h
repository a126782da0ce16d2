#pragma once

// Column descriptions read from an engine's own catalog, so that types, sizes and exact
// numeric precision are what the table declares rather than what a driver guesses.

#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlTypes.h"

#include <QSqlDatabase>

namespace pavilo::sql {

// The table's columns in declaration order; empty when the table does not exist.
QList<ColumnInfo> readTableColumns(Engine engine, const QSqlDatabase& database,
                                   const QString& table);

// The column type that a declared SQLite type ("VARCHAR(40)", "NUMERIC(18,4)") stands for.
ColumnInfo columnFromSqliteDeclaration(const QString& name, const QString& declaredType);

} // namespace pavilo::sql
