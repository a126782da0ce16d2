#pragma once

namespace pavilo::sql {

// Firebird's client library takes SIGTERM and SIGINT over at its first attachment and, when
// one comes, shuts every attachment of the process down from a thread of its own, while the
// program still uses them to end in order (the program's own handler runs as well). This tells
// the client to leave those signals to the program: a shutdown for a signal is refused, one at
// exit still runs. Call once, before the first attachment.
void LeaveTerminationSignalsToTheProgram();

} // namespace pavilo::sql
