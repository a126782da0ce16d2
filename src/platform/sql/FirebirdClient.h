#pragma once

// Small helpers for the places that call Firebird's client library directly.

#include <QString>
#include <ibase.h>

namespace pavilo::sql {

// The client's words for a status vector, one line per message.
QString firebirdStatusText(const ISC_STATUS* status);

// True for a database on this machine's disk; false for "host:path", "host/port:path" and the
// other forms that go through a server (as the client tells them: by a colon after the
// first character).
bool isLocalFirebirdPath(const QString& path);

} // namespace pavilo::sql
