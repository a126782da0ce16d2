#pragma once

#include "platform/dataset/DataSet.h"

#include <QString>
#include <QVariant>
#include <functional>

// Whether a table of the store holds a row whose field equals the value, read the way the
// table's own module reads it (from the server while connected, else from its briefcase file;
// a briefcase file that does not exist holds no rows). Used for the dependants of a master
// whose detail module is not created.
// Several fields (joined by ";") take a QVariantList; the options are locate's.
bool TableHoldsValue(const QString& tableName, const QString& fieldName, const QVariant& value,
                     pavilo::data::LocateOptions options = {});

// The same, first in the rows of the table's own module while it has them open (every row,
// whatever the module's master shows), since those may not have reached the store's file yet.
bool TableHoldsRow(const QString& tableName, const QString& fields, const QVariant& values,
                   pavilo::data::LocateOptions options = {});

// Runs the step over the stored rows of a table, read the same way (read-only, closed after);
// a briefcase file that does not exist runs nothing. For readers that leave the table's own
// module as it is.
void WithStoredTable(const QString& tableName,
                     const std::function<void(pavilo::data::DataSet&)>& step);
