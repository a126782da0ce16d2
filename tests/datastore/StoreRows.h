#pragma once

// Small row helpers for store tests, going through the program's own table gateway so
// that values travel exactly as the program moves them.

#include "platform/sql/SqlConnection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace store_test {

using Values = QList<QPair<QString, QVariant>>;

// Inserts one row; fields not named stay null.
void insertRow(pavilo::sql::SqlConnection& connection, const QString& table, const Values& values);

// Deletes the rows that match the given key values.
void deleteRows(pavilo::sql::SqlConnection& connection, const QString& table, const Values& key);

// Every row of the table, each as field name (lower case) -> value.
QList<QVariantMap> readRows(pavilo::sql::SqlConnection& connection, const QString& table);

// The rows of the table whose named field holds the value.
int countRows(pavilo::sql::SqlConnection& connection, const QString& table, const QString& field,
              const QVariant& value);

// The DDL script of an engine from the source tree ("firebird.sql" ...).
QString sourceScript(const QString& fileName);

} // namespace store_test
