#pragma once

#include <QSqlDatabase>
#include <chrono>
#include <memory>

namespace pavilo::sql {

// Ends a call to a Firebird attachment that waits too long. Firebird's client waits for its
// server as long as the network lets it (a hung server, a pulled cable), and has no timeout of
// its own for a statement or a commit. While a call is armed here, a thread of the watchdog's
// own aborts the attachment once the time has passed (fb_cancel_operation with
// fb_cancel_abort, which the client library offers for this, from another thread): the client
// closes its side of the connection and the waiting call returns with an error. The session is
// gone then; its owner opens another.
//
// One call is armed at a time. The watchdog's thread starts with the first arm and ends with
// the watchdog.
class FirebirdWatchdog {
public:
    FirebirdWatchdog();
    ~FirebirdWatchdog();
    FirebirdWatchdog(const FirebirdWatchdog&) = delete;
    FirebirdWatchdog& operator=(const FirebirdWatchdog&) = delete;

    // Arms for an open connection of Qt's Firebird driver (nothing for any other, or a closed
    // one), or for an attachment handle of the client library.
    void arm(const QSqlDatabase& database, std::chrono::milliseconds timeout);
    void arm(unsigned int attachment, std::chrono::milliseconds timeout);
    // The server answered (a row came): the wait starts anew.
    void renew();
    // Ends the watch; an abort under way is waited for. True when the attachment was aborted
    // since the arm.
    bool disarm();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pavilo::sql
