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
    QString keyField;
    QVariant key;
    QVariantMap before; // Modified: what the changed fields held, by field name
    QVariantMap after;  // Modified: what the post wrote into them
};

enum class CommitOutcome { Done, NotDone, NotKnown };

// What rows of the owner's table, as the store holds them, show of the written row. Moves the
// rows' current row to the written one when it is there. A change that left no value of its
// own (only its details changed) or a row that someone else changed meanwhile shows nothing.
CommitOutcome OutcomeShownBy(const WrittenRow& written, pavilo::data::DataSet& stored);
