#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace pavilo::data {
class DataSet;
}

// Whether a table of the store holds a row whose field equals the value, read the way the
// table's own module reads it (from the server while connected, else from its briefcase file;
// a briefcase file that does not exist holds no rows). Used for the dependants of a master
// whose detail module is not created.
bool TableHoldsValue(const QString& tableName, const QString& fieldName, const QVariant& value);

// Runs the step over the stored rows of a table, read the same way (read-only, closed after);
// a briefcase file that does not exist runs nothing. For readers that leave the table's own
// module as it is.
void WithStoredTable(const QString& tableName,
                     const std::function<void(pavilo::data::DataSet&)>& step);
