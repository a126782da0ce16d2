#pragma once

#include "platform/sql/SqlTypes.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace pavilo::sql {

class FirebirdWatchdog;

// A commit whose answer never came (its session ended, or the server did not answer within the
// timeout): the store may have done it or not. Its message names the store.
PAVILO_DECLARE_EXCEPTION(SqlCommitOutcomeUnknown, SqlError)

// A named database connection configured like the class library's: a driver name and a
// parameter list of "NAME=value" lines. Driver names:
//   "Interbase"         Firebird through QIBASE; DATABASE is a local path (embedded engine)
//                       or "host:path"; USER_NAME, PASSWORD
//   "BlackfishSQL"      an SQLite file through QSQLITE; a missing file fails, never created
//   "DevartMySQLDirect" MariaDB through QMYSQL; HOSTNAME (host or host:port), DATABASE,
//                       USER_NAME, PASSWORD
class SqlConnection {
public:
    explicit SqlConnection(QString connectionName = QString());
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    QString connectionName;
    QString driverName;
    QStringList params; // "NAME=value" lines
    bool loginPrompt = false;
    // How long a statement, a commit or an open waits for a server, in seconds (0: as long as
    // it takes). A server that does not answer within it (stopped, hung, a network that passes
    // nothing) ends the step with an error naming the server instead of holding the program.
    // MariaDB's client keeps the time itself; a Firebird session is aborted by a watchdog (and
    // an open first asks the server with the client's own connect timeout); SQLite is a file.
    int timeoutSeconds = 30;
    std::function<void()> afterConnect;
    std::function<void()> afterDisconnect;

    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);

    // Opens (true) or closes (false). A failed open raises SqlError with the driver's text.
    void setConnected(bool connected);
    bool connected() const;

    // What the class library's assignment copies: driver, parameters, login prompt (and the
    // timeout).
    void copySettingsFrom(const SqlConnection& other);

    // The store as a person names it, never who logs on to it: "MySQL server host:port,
    // database PAVILO", "InterBase database path", "BlackfishSQL database path".
    QString storeName() const;

    // Every statement of the program runs as a step through here (the table gateway, the
    // catalog, the transaction calls), so that a lost session comes back in one place: a
    // session found lost at an earlier step is opened anew before the next one; a step that
    // fails while its session was lost (the server ended it, was restarted, the network cut
    // it) opens a fresh session, and a step that only reads runs once more on it, so the
    // caller sees nothing. A step that writes is not repeated: its error goes to the caller,
    // and the next step finds the fresh session. Inside a transaction nothing is opened anew
    // (the transaction went with its session; its owner rolls back). A server that did not
    // answer within the timeout is not waited for again in the same step. A step run inside
    // another (a transaction begun inside a write) is part of the outer step. Raises SqlError.
    enum class Step { Reads, Writes };
    void run(Step kind, const std::function<void()>& step);
    // Whether the last step ended because the server did not answer within the timeout.
    bool unanswered() const { return unanswered_; }
    // Runs a call that waits for the server outside a step (reading the rows of a select)
    // under the same bound as a step; a call inside one is under the step's. The call may say
    // that the server answered (a row came) with answered(), which starts the wait anew.
    void bounded(const std::function<void()>& call);
    void answered();

    // Declared length in characters of a text column of the open database; 0 when the
    // column has no declared length (not a text column, SQLite "TEXT"). Raises SqlError
    // when the connection is closed or the table has no such column.
    int fieldLength(const QString& table, const QString& field);

    // Transactions of the open connection. A commit runs as a step of its own (see run()), and
    // whatever becomes of it, it leaves no transaction open: one the store refused is rolled
    // back (SqlError), one whose answer was lost is the store's to finish
    // (SqlCommitOutcomeUnknown). A rollback, too, leaves none, also when the store had ended
    // the transaction itself. A Firebird session whose commit or rollback failed keeps its
    // transaction in the engine, out of the driver's reach: the session is left, and ended
    // (with its transaction) through a fresh one before the next step. So is a MariaDB session
    // whose commit lost its answer, as the server may still be handed that commit: the next step
    // waits until the server no longer lists it, so nothing read after it changes later.
    void startTransaction();
    void commit();
    void rollback();
    // After SqlCommitOutcomeUnknown: runs a step that reads what the store holds now, on a fresh
    // session, once the commit's own session is ended on the server, all within what is left of
    // the commit's wait (the timeout counts once for a commit and the look after it). Raises
    // SqlError when the store cannot be asked within it (the commit waited the whole timeout, no
    // session opens in time, or the old session is not over in time).
    void askAfterLostCommit(const std::function<void()>& step);
    // Whether a transaction begun with startTransaction is open.
    bool inTransaction() const;

    // After a step failed, the connection may have been lost while the driver still counts
    // it open. markSuspect notes that; the next reopenWhenLost (run() calls it before every
    // step) then asks the server once and, when it does not answer, opens a fresh session
    // with the same parameters. A reopen that fails raises SqlError naming the store and keeps
    // the connection counted open, so that work on the server is never taken for work
    // without one. True when the session was lost and a fresh one is open now.
    void markSuspect() { suspect_ = true; }
    bool reopenWhenLost();

    // Changes on every open and close, so that statements prepared on an earlier open
    // are known to be stale.
    quint64 session() const;
    // Changes whenever a transaction begins or ends (Firebird statements prepared or run
    // inside a transaction belong to it).
    quint64 transactionSerial() const;

    // The underlying Qt connection (only the SQL layer's own classes use it).
    QSqlDatabase database() const;

private:
    // Configures and opens the Qt connection under qtName_; raises SqlError.
    void openSession();
    bool answers();
    bool reopenSessionWhenLost();
    // Whether the answer to a commit that failed with the driver's error was lost (rather
    // than a refusal of a store that answered).
    bool commitAnswerLost(const QSqlError& error);
    // Ends the transaction of a failed commit or rollback on this side.
    void endFailedTransaction(bool answerLost);
    void strandSession();
    void endStrandedSessions();
    // Closes a Qt connection without waiting longer than the timeout for its server.
    void closeSession(const QString& qtName);
    FirebirdWatchdog& watchdog();
    // How long the server is waited for now: the timeout, or less while a look-up after a
    // lost commit has only the rest of the commit's wait.
    int waitSeconds() const;
    // "The <store> did not answer within <seconds> seconds", and the driver's reason if any.
    QString unansweredText(int seconds, const QString& reason) const;

    QString qtName_;
    QStringList retiredQtNames_; // sessions replaced by reopenWhenLost, closed
    bool suspect_ = false;
    // Known lost: the next step opens a fresh session without asking the old one.
    bool lost_ = false;
    bool unanswered_ = false;
    // The engine's number of the open session (Firebird, MariaDB), and the sessions left with
    // a transaction open or a commit on its way (ended through a fresh session before the next
    // step).
    std::optional<qint64> sessionId_;
    QList<qint64> strandedSessions_;
    // What is left of a lost commit's wait, and how many seconds a fresh session may take to
    // open meanwhile, and a Firebird step to answer (0: as long as usual).
    qint64 lookBudgetMs_ = 0;
    int connectTimeoutCap_ = 0;
    // While a lost commit is looked into: when its wait ends.
    std::optional<QDeadlineTimer> lookDeadline_;
    bool inTransaction_ = false;
    int stepDepth_ = 0;  // steps of run() under way; only the outermost handles a lost session
    int boundDepth_ = 0; // bounded calls under way; only the outermost is watched
    std::unique_ptr<FirebirdWatchdog> watchdog_; // made at the first bounded Firebird call
    quint64 session_ = 0;
    quint64 transactionSerial_ = 0;
};

} // namespace pavilo::sql
