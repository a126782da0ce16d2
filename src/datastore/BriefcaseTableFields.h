#pragma once

#include "platform/dataset/DataPacketKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

// The fields every briefcase file of a table must hold: the columns the store definitions
// give the table (compiled into the program from the SQLite definitions, which name the
// same columns as the other two). A file that lacks one of them belongs to another table
// or another version and cannot be copied into a server or worked on.
namespace BriefcaseTableFields {

// The table's column names in declaration order; empty for a table the definitions lack.
QStringList ColumnNames(const QString& tableName);

// The table's keys: the primary key, then each unique one; empty for a table the
// definitions lack.
pavilo::data::PacketKeys KeyColumns(const QString& tableName);

// The first of the table's columns that the given field names lack (compared without
// regard to case); empty when none is missing.
QString FirstMissingField(const QString& tableName, const QStringList& fieldNames);

} // namespace BriefcaseTableFields
