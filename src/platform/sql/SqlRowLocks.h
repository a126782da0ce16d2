#pragma once

// Rows read inside the connection's open transaction, plainly or held against other sessions
// until the transaction ends: the engine's own row locks (MariaDB's shared and exclusive
// locking reads, Firebird's WITH LOCK, SQLite's write lock on the whole file).

#include "platform/sql/SqlConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pavilo::sql {

// The engine could not hold the rows for a concurrent change of another session (Firebird's
// update conflict, a deadlock): the transaction sees an older state than the rows hold now
// and must begin anew to hold them.
PAVILO_DECLARE_EXCEPTION(SqlLockConflict, SqlError)

// The rows of a table whose key fields equal the values (every row without key fields), the
// fields given for each, in order. Names come from the program's own constants.
struct RowQuery {
    QString table;
    QStringList fields;
    QStringList keyFields;
    QVariantList keyValues;
    bool distinct = false; // each combination of the fields once (not for a hold)
};

enum class RowHold {
    // Others may hold the rows this way too, but neither change nor delete them (a post that
    // names them).
    Shared,
    // Nobody else holds, changes or deletes them (a delete or rename of them).
    Exclusive,
};

// Reads the rows inside the open transaction: what the transaction sees of the store. Raises
// SqlError (also without a transaction open).
QList<QVariantList> selectRows(SqlConnection& connection, const RowQuery& query);

// On SQLite, takes the write lock of the whole file for the open transaction (a delete from
// the table that meets no row), waiting for another session's write to end: taken before
// anything is read, it never meets a session that waits for this one. Nothing on the other
// engines. Raises SqlError (also without a transaction open).
void holdStoreForWriting(SqlConnection& connection, const QString& table);

// Reads the rows and holds them until the transaction ends; the values are what the rows hold
// now. A row another session holds or changes is waited for (within the connection's
// timeout). MariaDB holds each row shared or exclusively; Firebird knows one kind, and holds
// each row as if it had written it; SQLite takes the write lock of the whole file first (the
// transaction writes nothing yet then, so that it never waits for a lock it cannot get). Raises
// SqlLockConflict, or SqlError (also without a transaction open).
QList<QVariantList> holdRows(SqlConnection& connection, const RowQuery& query, RowHold hold);

} // namespace pavilo::sql
