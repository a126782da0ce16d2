#pragma once

#include "platform/dataset/FieldDefs.h"
#include "platform/sql/SqlTypes.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace pavilo::data {

// Where a client dataset reads its rows from and sends its changes to.
class Provider {
public:
    virtual ~Provider() = default;

    virtual QString providerName() const = 0;
    // The table that changes are resolved to (shown by the update-error dialog).
    virtual QString tableName() const = 0;

    // Gives the columns, then every row with its values in column order.
    virtual void fetch(FieldDefs& columns,
                       const std::function<void(std::vector<QVariant>&& values)>& onRow) = 0;

    // One apply: `fields` names every column with the default flags (in-where for all but
    // memos and blobs, in-update, not in-key); the provider may change the flags (its
    // update-data handler) and starts a transaction.
    virtual void beginApply(QList<sql::FieldChange>& fields) = 0;
    // Resolves one change; raises an error when the store refuses it.
    virtual void applyChange(const sql::RowChange& change) = 0;
    // Commits the transaction, or rolls back every change of this apply.
    virtual void endApply(bool commit) = 0;
};

// The column kind the SQL layer uses for a field kind.
sql::ColumnType columnTypeOf(FieldType type);
FieldType fieldTypeOf(sql::ColumnType type);

} // namespace pavilo::data
