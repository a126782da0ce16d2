#pragma once

// Values between the program's types and what each engine's Qt driver binds and reads.
// Money and other exact decimals travel as decimal text, never through a double; SQLite
// keeps dates and times as ISO text with milliseconds.

#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlTypes.h"

#include <QVariant>

namespace pavilo::sql {

// The value to bind for a column of the type; a null or invalid value binds SQL null.
// Raises SqlError naming the field when the value does not fit the type.
QVariant bindValue(Engine engine, ColumnType type, const QVariant& value, const QString& field);

// The value a column of the type holds, from what the driver read (decimals read as text).
// Null reads as an invalid QVariant.
QVariant readValue(const ColumnInfo& column, const QVariant& raw);

// Exact decimal text with exactly `scale` decimals when it has fewer ("12.5" -> "12.500").
QString decimalText(const QString& text, int scale);

} // namespace pavilo::sql
