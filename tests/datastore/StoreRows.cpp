/*
 * Row helpers for the store tests, built on the program's SqlTableGateway. An insert or a delete
 * becomes one RowChange handed to gateway.apply, reading goes through fetchAll, and countRows
 * filters readRows in memory. Each field name a test gives is matched to a gateway column, whose
 * own name and type go into the change. Each call opens its own gateway, and nothing is kept
 * between calls. sourceScript reads from the folder PAVILO_DDL_SOURCE_DIR and returns an empty
 * string when the file cannot be opened.
 */
#include "StoreRows.h"

#include "platform/sql/SqlTableGateway.h"

#include <QDir>
#include <QFile>

using pavilo::sql::ChangeKind;
using pavilo::sql::FieldChange;
using pavilo::sql::RowChange;
using pavilo::sql::SqlTableGateway;

namespace store_test {

namespace {

// Matching ignores letter case. An unknown field throws, naming the field and the table, instead
// of being dropped.
pavilo::sql::ColumnInfo columnOf(SqlTableGateway& gateway, const QString& field) {
    for (const auto& column : gateway.columns()) {
        if (column.name.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    throw pavilo::Exception(QStringLiteral("No field %1 in %2").arg(field, gateway.tableName()));
}

} // namespace

void insertRow(pavilo::sql::SqlConnection& connection, const QString& table, const Values& values) {
    SqlTableGateway gateway(connection, table);
    RowChange change;
    change.kind = ChangeKind::Insert;
    for (const auto& [name, value] : values) {
        FieldChange field;
        const auto column = columnOf(gateway, name);
        field.name = column.name;
        field.type = column.type;
        field.newValue = value;
        field.changed = true;
        change.fields.append(field);
    }
    gateway.apply(change);
}

// Key values go in as old values flagged as key, and WhereKeyOnly limits the match to them.
void deleteRows(pavilo::sql::SqlConnection& connection, const QString& table, const Values& key) {
    SqlTableGateway gateway(connection, table);
    RowChange change;
    change.kind = ChangeKind::Delete;
    for (const auto& [name, value] : key) {
        FieldChange field;
        const auto column = columnOf(gateway, name);
        field.name = column.name;
        field.type = column.type;
        field.oldValue = value;
        field.flags.inKey = true;
        change.fields.append(field);
    }
    gateway.apply(change, pavilo::sql::UpdateMode::WhereKeyOnly);
}

QList<QVariantMap> readRows(pavilo::sql::SqlConnection& connection, const QString& table) {
    SqlTableGateway gateway(connection, table);
    QList<QVariantMap> rows;
    gateway.fetchAll([&](const QVariantList& row) {
        const auto columns = gateway.columns();
        QVariantMap map;
        // The loop is bounded by both sizes, so a short row simply lacks the later keys.
        for (int i = 0; i < columns.size() && i < row.size(); ++i)
            map.insert(columns.at(i).name.toLower(), row.at(i));
        rows.append(map);
    });
    return rows;
}

int countRows(pavilo::sql::SqlConnection& connection, const QString& table, const QString& field,
              const QVariant& value) {
    int count = 0;
    for (const QVariantMap& row : readRows(connection, table)) {
        if (row.value(field.toLower()) == value)
            ++count;
    }
    return count;
}

QString sourceScript(const QString& fileName) {
    QFile file(QDir(QStringLiteral(PAVILO_DDL_SOURCE_DIR)).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace store_test
