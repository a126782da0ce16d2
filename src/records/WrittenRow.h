#pragma once

// What a write of the store transaction leaves of its owner's row on the store, so that a look
// at the stored rows finds out whether a commit whose answer was lost was done: a new row is
// there under its key, a deleted one is gone, a changed one holds what the post wrote.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pavilo::data {
class DataSet;
}

struct WrittenRow {
    enum class Kind { Unknown, Inserted, Modified, Deleted };
    Kind kind = Kind::Unknown;
    QString table;
    QString keyField;   // what finds the row: one field, or several joined by ";"
    QVariant key;       // its value, or the list of their values
    QVariantMap before; // Modified: what the changed fields held, by field name
    QVariantMap after;  // Modified: what the post wrote into them
};

enum class CommitOutcome { Done, NotDone, NotKnown };

// The key of the current row of `rows`, as WrittenRow keeps it for `keyField`.
QVariant RowKey(const pavilo::data::DataSet& rows, const QString& keyField);
// The written row's key by field name; empty when its values do not match its fields.
QVariantMap WrittenKeyValues(const WrittenRow& written);
// Whether the current row of `rows` holds the written row's key.
bool HoldsWrittenKey(const pavilo::data::DataSet& rows, const WrittenRow& written);

// What rows of the owner's table, as the store holds them, show of the written row. Moves the
// rows' current row to the written one when it is there. A change that left no value of its
// own (only its details changed) or a row that someone else changed meanwhile shows nothing.
CommitOutcome OutcomeShownBy(const WrittenRow& written, pavilo::data::DataSet& stored);
