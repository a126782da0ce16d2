/*
 * Builds a select from a RowQuery with quoted names and one "?" per key field, adds the engine's
 * locking clause when rows are held, and runs it as one step of the connection inside its open
 * transaction. The shared run helper binds the key values by position, gathers each row's values
 * in field order, and turns a lock conflict into SqlLockConflict only for a held read. On SQLite a
 * held read first deletes nothing, so the file's write lock is taken before the select runs.
 */
#include "platform/sql/SqlRowLocks.h"

#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlErrorText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace pavilo::sql {

namespace {

QString selectText(Engine engine, const RowQuery& query) {
    if (query.fields.isEmpty())
        throw SqlError(QStringLiteral("No field to read from table '%1'").arg(query.table));
    // Key values are bound by position in key-field order, so the two lists must pair one to one:
    // key fields {A, B} with one value raise here.
    if (query.keyFields.size() != query.keyValues.size())
        throw SqlError(QStringLiteral("The key of table '%1' has %2 fields but %3 values")
                           .arg(query.table)
                           .arg(query.keyFields.size())
                           .arg(query.keyValues.size()));
    QStringList fields;
    for (const QString& field : query.fields)
        fields << quotedIdentifier(engine, field);
    QString text =
        QStringLiteral("SELECT %1%2 FROM %3")
            .arg(query.distinct ? QStringLiteral("DISTINCT ") : QString(),
                 fields.join(QStringLiteral(", ")), quotedIdentifier(engine, query.table));
    QStringList terms;
    for (const QString& key : query.keyFields)
        terms << quotedIdentifier(engine, key) + QStringLiteral(" = ?");
    // No key fields leaves out the WHERE, so every row of the table is read.
    if (!terms.isEmpty())
        text += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return text;
}

// A row lock refused for a concurrent change, or a deadlock the engine broke by ending this
// transaction's statement: by number where the driver gives the engine's, by text otherwise.
bool isLockConflict(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    switch (engine) {
    case Engine::MariaDb:
        return code == QLatin1String("1213") || code == QLatin1String("1205");
    case Engine::Firebird:
        return code == QLatin1String("-913") || code == QLatin1String("-901") ||
               text.contains(QLatin1String("update conflicts with concurrent update"),
                             Qt::CaseInsensitive) ||
               text.contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
    case Engine::Sqlite:
        // SQLite never reports a conflict here; its failures reach the caller as a plain SqlError.
        return false;
    }
    return false;
}

// A write that changes nothing: SQLite takes the file's write lock for the transaction.
void writeNothing(QSqlQuery& q, const QString& table) {
    if (!q.exec(QStringLiteral("DELETE FROM %1 WHERE 1 = 0")
                    .arg(quotedIdentifier(Engine::Sqlite, table))))
        throw SqlError(errorText(q.lastError()));
    // Ends the statement, so the same query object can then prepare the select in run.
    q.finish();
}

QList<QVariantList> run(SqlConnection& connection, const QString& text, const RowQuery& query,
                        bool holding) {
    // Checked before the step, so nothing is sent to the server without a transaction.
    if (!connection.inTransaction())
        throw SqlError(QStringLiteral("No transaction is active"));
    QList<QVariantList> rows;
    // Plain and held reads alike run as a write step, so a failed read is not run once more on a
    // fresh session.
    connection.run(SqlConnection::Step::Writes, [&] {
        rows.clear();
        const QSqlDatabase db = connection.database();
        const Engine engine = engineOf(db);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Always throws; only a held read turns a conflict into SqlLockConflict, so a plain select
        // never tells its caller to begin the transaction anew.
        const auto fail = [&](const QSqlError& error) {
            if (holding && isLockConflict(engine, error))
                throw SqlLockConflict(errorText(error));
            throw SqlError(errorText(error));
        };
        // Before the select is prepared, so on SQLite the transaction holds the write lock before
        // it reads anything.
        if (holding && engine == Engine::Sqlite)
            writeNothing(q, query.table);
        if (!q.prepare(text))
            fail(q.lastError());
        for (int i = 0; i < query.keyValues.size(); ++i)
            q.bindValue(i, query.keyValues.at(i));
        if (!q.exec())
            fail(q.lastError());
        while (q.next()) {
            QVariantList row;
            row.reserve(query.fields.size());
            for (int i = 0; i < query.fields.size(); ++i)
                row << q.value(i);
            rows << row;
            // Each row counts as the server answering and starts the wait anew, so a long result
            // is bounded per row rather than as a whole.
            connection.answered();
        }
        // next() also returns false when reading broke off; checking the error keeps a partial
        // result from being returned as complete.
        if (q.lastError().isValid())
            fail(q.lastError());
        q.finish();
    });
    return rows;
}

} // namespace

void holdStoreForWriting(SqlConnection& connection, const QString& table) {
    if (!connection.inTransaction())
        throw SqlError(QStringLiteral("No transaction is active"));
    // The other engines lock the rows themselves in holdRows, so nothing is done for them here.
    if (engineOf(connection.database()) != Engine::Sqlite)
        return;
    connection.run(SqlConnection::Step::Writes, [&] {
        QSqlQuery q(connection.database());
        writeNothing(q, table);
    });
}

QList<QVariantList> selectRows(SqlConnection& connection, const RowQuery& query) {
    const Engine engine = engineOf(connection.database());
    return run(connection, selectText(engine, query), query, false);
}

QList<QVariantList> holdRows(SqlConnection& connection, const RowQuery& query, RowHold hold) {
    // Refused before any text is built, since the locking clauses are not added to a DISTINCT
    // select.
    if (query.distinct)
        throw SqlError(QStringLiteral("Rows read once per value cannot be held"));
    const Engine engine = engineOf(connection.database());
    QString text = selectText(engine, query);
    switch (engine) {
    case Engine::MariaDb:
        // Shared gives MariaDB's shared locking read and Exclusive gives FOR UPDATE; Firebird adds
        // WITH LOCK for either kind; SQLite adds nothing, as run takes the file's write lock
        // first.
        text += hold == RowHold::Shared ? QStringLiteral(" LOCK IN SHARE MODE")
                                        : QStringLiteral(" FOR UPDATE");
        break;
    case Engine::Firebird:
        text += QStringLiteral(" WITH LOCK");
        break;
    case Engine::Sqlite:
        break;
    }
    return run(connection, text, query, true);
}

} // namespace pavilo::sql
