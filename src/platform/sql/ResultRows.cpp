/*
 * Matches the columns a caller expects to the columns a query result actually has, then streams
 * each row through readValue in the caller's order.
 */
#include "platform/sql/ResultRows.h"

#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqlValues.h"

#include <QSqlError>
#include <QSqlRecord>

namespace pavilo::sql {

QList<int> columnPositions(const QStringList& resultNames, const QList<ColumnInfo>& columns,
                           const QString& tableName) {
    QList<int> positions;
    positions.reserve(columns.size());
    for (const ColumnInfo& c : columns) {
        qsizetype found = -1;
        // The first name that matches regardless of case wins: with result names ID and Name and a
        // column name, the position is 1.
        for (qsizetype i = 0; found < 0 && i < resultNames.size(); ++i) {
            if (resultNames.at(i).compare(c.name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            throw SqlError(
                QStringLiteral("Field '%1' not found in table '%2'").arg(c.name, tableName));
        positions.append(static_cast<int>(found));
    }
    return positions;
}

void fetchAllFromDriver(QSqlQuery& select, const QList<ColumnInfo>& columns,
                        const QString& tableName,
                        const std::function<void(QVariantList& row)>& onRow) {
    const QSqlRecord record = select.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    const QList<int> positions = columnPositions(names, columns, tableName);

    // One list is reused for every row, so onRow sees its values overwritten by the next row and
    // must copy what it keeps.
    QVariantList row;
    row.resize(columns.size());
    while (select.next()) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            row[i] = readValue(columns.at(i), select.value(positions.at(i)));
        onRow(row);
    }
    // next() returns false both at the end and on a failed fetch; only lastError tells them apart.
    if (select.lastError().isValid())
        throw SqlError(errorText(select.lastError()));
}

} // namespace pavilo::sql
