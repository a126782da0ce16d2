#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/DataConnection.h"

#include <QStringList>
#include <QVariant>

namespace reports_test {

// The values of one column over every row the named connection delivers.
inline QStringList columnValues(const QString& connectionName, const QString& column) {
    pavilo::report::DataConnection* connection =
        pavilo::report::DataConnection::find(connectionName);
    if (!connection)
        return {QStringLiteral("(no connection %1)").arg(connectionName)};
    QStringList values;
    for (connection->open(); !connection->eof(); connection->next())
        values << connection->currentRow().value(column).toString();
    return values;
}

// Changes one field of the current row and posts it.
inline void setValue(pavilo::data::DataSet& table, const char* field, const QVariant& value) {
    table.edit();
    table.fieldByName(QLatin1String(field)).setValue(value);
    table.post();
}

} // namespace reports_test
