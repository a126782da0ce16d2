#pragma once

// What crosses between the SQL layer and the datasets: column descriptions, rows as
// value lists, and one changed row to resolve to its table. The SQL layer knows nothing
// of datasets; the dataset provider turns its change log into these.

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace pavilo::sql {

PAVILO_DECLARE_EXCEPTION(SqlError, pavilo::Exception)

enum class ColumnType {
    String,   // QString, with a size in characters
    SmallInt, // int
    Integer,  // int
    LargeInt, // qlonglong
    Float,    // double
    Currency, // pavilo::Currency (exact, four decimals)
    Bcd,      // QString holding the exact decimal text with "." ("-12.345")
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime (local time, no zone conversion)
    Memo,     // QString of any length
    Blob,     // QByteArray
};

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::String;
    int size = 0;      // characters for String; 0 otherwise
    int precision = 0; // digits for Bcd/Currency
    int scale = 0;     // decimals for Bcd/Currency
    bool required = false;
};

// How the provider uses a field when it resolves a change (in-where, in-update, in-key).
struct ProviderFlags {
    bool inWhere = true;
    bool inUpdate = true;
    bool inKey = false;
};

enum class ChangeKind { Insert, Modify, Delete };

// One field of a changed row. A null value is a null QVariant of any type.
struct FieldChange {
    QString name;
    ColumnType type = ColumnType::String;
    QVariant oldValue; // the value as read (modify, delete)
    QVariant newValue; // the value to write (insert, modify)
    bool changed = false; // modify: the new value differs from the old one
    ProviderFlags flags;
};

struct RowChange {
    ChangeKind kind = ChangeKind::Insert;
    QList<FieldChange> fields;
};

// How the row of a modify or delete is found.
enum class UpdateMode {
    WhereAll,     // every field whose flags say in-where (blobs and memos never), null-safe
    WhereChanged, // key fields and changed fields
    WhereKeyOnly, // fields flagged in-key
};

} // namespace pavilo::sql
