#pragma once

// Writes the insert, update and delete statements that resolve one changed row, with a
// placeholder for every value. Equal shapes give equal text, so the text is the key under
// which a prepared statement is reused.

#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlTypes.h"

#include <QList>
#include <QString>

namespace pavilo::sql {

struct StatementBind {
    int field = 0;         // index into RowChange::fields
    bool oldValue = false; // the value as read (where) or the value to write (set, values)
};

struct ResolveStatement {
    QString sql; // empty: nothing to do (a modify that changes no field)
    QList<StatementBind> binds;
    QList<ColumnType> bindTypes; // the column type of each bind, in order
};

class SqlStatementBuilder {
public:
    // `columns`: the table's columns as its catalog describes them.
    SqlStatementBuilder(Engine engine, QString tableName, QList<ColumnInfo> columns);

    // Raises SqlError for a field the table does not have, an insert without fields, and a
    // modify or delete with no field to find the row by.
    ResolveStatement build(const RowChange& change, UpdateMode mode) const;

    const ColumnInfo& column(const QString& fieldName) const;

private:
    QString valuePlaceholder(const ColumnInfo& column) const;
    void appendWhereTerm(ResolveStatement& s, int field, const ColumnInfo& column,
                         QString& where) const;

    Engine engine_;
    QString tableName_;
    QString quotedTable_;
    QList<ColumnInfo> columns_;
};

} // namespace pavilo::sql
