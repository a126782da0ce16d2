#pragma once

#include <QString>

namespace pavilo::sql {

// Whether the Firebird server behind a database name answers at all, asked within a time.
// Qt's driver gives the client library no connect timeout, so a server that takes the
// connection and never answers (hung, stopped) or a host that the network does not reach
// would hold an open for as long as TCP keeps trying. This attaches once with the client
// library's own connect timeout (isc_dpb_connect_timeout) and detaches at once. A database on
// this machine's disk is asked the same way: the client opens the file itself, or goes through
// a Firebird server of this machine when one holds the file.
//
// True when the server answered, also with a refusal (a wrong password, no such database):
// the real open then reports that. False when nothing answered within `timeoutSeconds`.
bool firebirdServerAnswers(const QString& database, const QString& userName,
                           const QString& password, int timeoutSeconds);

} // namespace pavilo::sql
