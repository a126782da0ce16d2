#pragma once

// What the SQL layer does with a Firebird session beside its statements: tell a database file
// of this machine from one behind a server, ask the engine for the number of an open session,
// and end a session from another one.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace pavilo::sql {

// Whether a Firebird database name is a file of this machine, opened by the embedded engine in
// this process ("host:path" and "host/port:path" go through a server).
bool isLocalFirebirdPath(const QString& path);

// The engine's number of an open session (its attachment), asked without a transaction, so
// also while the engine can start none; none when the session cannot tell it.
std::optional<qint64> firebirdAttachmentId(const QSqlDatabase& database);

// Ends the session with that number through another open session of the same user: the
// engine rolls back what it left open. Raises SqlError with the engine's words.
void endFirebirdAttachment(const QSqlDatabase& through, qint64 attachmentId);

} // namespace pavilo::sql
