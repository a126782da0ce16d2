#pragma once

// What the SQL layer does with a MariaDB session beside its statements: ask the server for the
// number of an open session, and end a session from another one, waiting until the server has
// let it go.

#include <QDeadlineTimer>
#include <QSqlDatabase>

namespace pavilo::sql {

// The server's number of the open session (CONNECTION_ID()). Raises SqlError when the session
// cannot tell it.
qint64 mariaDbConnectionId(const QSqlDatabase& database);

// Ends the session with that number through another open session of the same user, and waits
// until the server no longer lists it: by then whatever it was running (a commit) is over,
// done or rolled back, and nothing of it can come later. A session already gone is no error.
// Raises SqlError with the server's words, or when the session is still listed at the deadline.
void endMariaDbSession(const QSqlDatabase& through, qint64 connectionId, QDeadlineTimer deadline);

} // namespace pavilo::sql
