#pragma once

// Small tables shared by the dataset tests.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"

#include <QStringList>

namespace pavilo::data::test {

// A memory table "people" with id (integer, required), name (string 20) and city (string 20),
// opened, holding the given rows in the given order.
inline void fillPeople(MemTable& table, const QList<std::tuple<int, QString, QString>>& rows) {
    table.fieldDefs().clear();
    table.fieldDefs().add(QStringLiteral("id"), FieldType::Integer, 0, true);
    table.fieldDefs().add(QStringLiteral("name"), FieldType::String, 20);
    table.fieldDefs().add(QStringLiteral("city"), FieldType::String, 20);
    table.createTable();
    table.open();
    for (const auto& [id, name, city] : rows) {
        table.append();
        table.fieldByName(QStringLiteral("id")).setAsInteger(id);
        table.fieldByName(QStringLiteral("name")).setAsString(name);
        table.fieldByName(QStringLiteral("city")).setAsString(city);
        table.post();
    }
    table.first();
}

// The values of one field over the rows shown, from the first; leaves the table on its last row.
inline QStringList column(DataSet& ds, const QString& field) {
    QStringList values;
    ds.first();
    while (!ds.eof()) {
        values << ds.fieldByName(field).asString();
        ds.next();
    }
    return values;
}

} // namespace pavilo::data::test
