#include "platform/sql/SqlConnection.h"

#include "platform/sql/FirebirdReachability.h"
#include "platform/sql/FirebirdSession.h"
#include "platform/sql/FirebirdWatchdog.h"
#include "platform/sql/MariaDbSession.h"
#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqliteRows.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>

namespace pavilo::sql {

namespace {

QString uniqueQtConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("pavilo.sql.%1").arg(++counter);
}

int indexOfParam(const QStringList& params, const QString& name) {
    for (int i = 0; i < params.size(); ++i) {
        const QString& line = params.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Drivers sometimes echo the user name ("Access denied for user 'x'"); secrets never
// leave this layer, so every whole-word occurrence of them is masked.
QString withoutSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        if (secret.isEmpty())
            continue;
        const QRegularExpression word(
            QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(secret)));
        text.replace(word, QStringLiteral("****"));
    }
    return text;
}

void configureFirebird(QSqlDatabase& db, const SqlConnection& c) {
    db.setDatabaseName(c.param(QStringLiteral("DATABASE")));
    db.setUserName(c.param(QStringLiteral("USER_NAME")));
    db.setPassword(c.param(QStringLiteral("PASSWORD")));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

void configureSqlite(QSqlDatabase& db, const SqlConnection& c) {
    const QString path = c.param(QStringLiteral("DATABASE"));
    if (path.trimmed().isEmpty())
        throw SqlError(QStringLiteral("No database file name given"));
    if (!QFileInfo(path).isFile())
        throw SqlError(
            QStringLiteral("unable to open database file \"%1\": the file does not exist")
                .arg(path));
    // mode=rw: SQLite itself refuses to create the file, even if it vanished meanwhile.
    db.setDatabaseName(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
}

void configureMariaDb(QSqlDatabase& db, const SqlConnection& c, int connectTimeoutCap) {
    QString host = c.param(QStringLiteral("HOSTNAME")).trimmed();
    static const QRegularExpression hostAndPort(QStringLiteral("^([^:]*):(\\d{1,5})$"));
    if (const auto m = hostAndPort.match(host); m.hasMatch()) {
        host = m.captured(1);
        db.setPort(m.captured(2).toInt());
    }
    db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
    db.setDatabaseName(c.param(QStringLiteral("DATABASE")));
    db.setUserName(c.param(QStringLiteral("USER_NAME")));
    db.setPassword(c.param(QStringLiteral("PASSWORD")));
    // Found rows, not changed rows: an update that writes equal values still found its row.
    // Every read and write of the session waits at most the timeout, and so does the logon.
    int connectTimeout = c.timeoutSeconds > 0 ? std::min(c.timeoutSeconds, 15) : 15;
    if (connectTimeoutCap > 0)
        connectTimeout = std::min(connectTimeout, connectTimeoutCap);
    QString options =
        QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeout);
    if (c.timeoutSeconds > 0)
        options += QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                       .arg(c.timeoutSeconds);
    db.setConnectOptions(options);
}

// SQLite opens lazily; reading the schema proves the file is a database, and declared
// foreign keys are enforced as on the other engines.
void checkSqliteOpened(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
        throw SqlError(errorText(q.lastError()));
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        throw SqlError(errorText(q.lastError()));
}

} // namespace

SqlConnection::SqlConnection(QString name)
    : connectionName(std::move(name)), qtName_(uniqueQtConnectionName()) {}

SqlConnection::~SqlConnection() {
    for (const QString& name : retiredQtNames_ + QStringList{qtName_}) {
        if (!QSqlDatabase::contains(name))
            continue;
        closeSession(name);
        QSqlDatabase::removeDatabase(name);
    }
}

void SqlConnection::closeSession(const QString& qtName) {
    QSqlDatabase db = QSqlDatabase::database(qtName, false);
    if (!db.isOpen())
        return;
    // Leaving a session tells the server; one that does not answer is not waited for.
    if (engineOf(db) == Engine::Firebird && timeoutSeconds > 0 && boundDepth_ == 0) {
        watchdog().arm(db, std::chrono::seconds(timeoutSeconds));
        db.close();
        watchdog().disarm();
        return;
    }
    db.close();
}

FirebirdWatchdog& SqlConnection::watchdog() {
    if (!watchdog_)
        watchdog_ = std::make_unique<FirebirdWatchdog>();
    return *watchdog_;
}

QString SqlConnection::param(const QString& name) const {
    const int i = indexOfParam(params, name);
    if (i < 0)
        return QString();
    const QString& line = params.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void SqlConnection::setParam(const QString& name, const QString& value) {
    const QString line = name + QLatin1Char('=') + value;
    const int i = indexOfParam(params, name);
    if (i < 0)
        params.append(line);
    else
        params[i] = line;
}

void SqlConnection::setConnected(bool wanted) {
    if (wanted == connected())
        return;
    if (!wanted) {
        closeSession(qtName_);
        inTransaction_ = false;
        ++session_;
        if (afterDisconnect)
            afterDisconnect();
        return;
    }

    openSession();
    inTransaction_ = false;
    ++session_;
    if (afterConnect)
        afterConnect();
}

void SqlConnection::openSession() {
    const auto engine = engineForDriverName(driverName);
    if (!engine)
        throw SqlError(QStringLiteral("Unknown driver name \"%1\"").arg(driverName));
    const QString qtDriver = qtDriverFor(*engine);
    if (QSqlDatabase::contains(qtName_) && database().driverName() != qtDriver)
        QSqlDatabase::removeDatabase(qtName_);
    QSqlDatabase db = QSqlDatabase::contains(qtName_)
                          ? QSqlDatabase::database(qtName_, false)
                          : QSqlDatabase::addDatabase(qtDriver, qtName_);
    if (!db.isValid())
        throw SqlError(QStringLiteral("The database driver %1 is not available").arg(qtDriver));

    const QStringList secrets{param(QStringLiteral("PASSWORD")),
                              param(QStringLiteral("USER_NAME"))};
    try {
        switch (*engine) {
        case Engine::Firebird: {
            configureFirebird(db, *this);
            // Qt's driver gives the client no connect timeout: a server that would hold the
            // open is found before it is asked.
            const int seconds = waitSeconds();
            if (!firebirdServerAnswers(db.databaseName(), db.userName(), db.password(), seconds)) {
                unanswered_ = true;
                throw SqlError(unansweredText(seconds, QString()));
            }
            break;
        }
        case Engine::Sqlite:
            configureSqlite(db, *this);
            break;
        case Engine::MariaDb:
            configureMariaDb(db, *this, connectTimeoutCap_);
            break;
        }
        if (!db.open())
            throw SqlError(errorText(db.lastError()));
        if (*engine == Engine::Sqlite)
            checkSqliteOpened(db);
        // A session whose commit loses its answer is ended by its number before anyone looks.
        if (*engine == Engine::Firebird)
            sessionId_ = firebirdAttachmentId(db);
        else if (*engine == Engine::MariaDb)
            sessionId_ = mariaDbConnectionId(db);
    } catch (const SqlError& error) {
        db.close();
        db.setPassword(QString());
        throw SqlError(withoutSecrets(error.message(), secrets));
    }
    // The password is needed only while opening.
    db.setPassword(QString());
}

bool SqlConnection::answers() {
    QSqlDatabase db = database();
    QSqlQuery probe(db);
    const QString statement = engineOf(db) == Engine::Firebird
                                  ? QStringLiteral("select 1 from rdb$database")
                                  : QStringLiteral("select 1");
    bool answered = false;
    try {
        bounded([&] { answered = probe.exec(statement) && probe.next(); });
    } catch (const SqlError&) {
        return false;
    }
    return answered;
}

bool SqlConnection::reopenWhenLost() {
    const bool reopened = reopenSessionWhenLost();
    endStrandedSessions();
    return reopened;
}

bool SqlConnection::reopenSessionWhenLost() {
    if (!suspect_ || !connected())
        return false;
    const bool lost = lost_ || !answers();
    if (lost) {
        // The old session stays until a new one is open: a failed reopen leaves the
        // connection as it was, still counted open.
        const QString previous = qtName_;
        qtName_ = uniqueQtConnectionName();
        unanswered_ = false;
        try {
            openSession();
        } catch (const SqlError& error) {
            QSqlDatabase::removeDatabase(qtName_);
            qtName_ = previous;
            if (unanswered_)
                throw;
            throw SqlError(
                QStringLiteral("The %1 cannot be reached: %2").arg(storeName(), error.message()));
        }
        // Statements prepared on the old session may still exist (they are dropped at their
        // next use): its driver stays until the connection goes.
        closeSession(previous);
        retiredQtNames_ << previous;
        lost_ = false;
        inTransaction_ = false;
        ++session_;
        ++transactionSerial_;
        if (afterConnect)
            afterConnect();
    }
    suspect_ = false;
    return lost;
}

void SqlConnection::run(Step kind, const std::function<void()>& step) {
    // A step run inside another (a transaction begun inside a write) is part of the outer
    // one: only the outer step reopens a lost session, repeats a read and names a server that
    // did not answer, so that statements prepared for it keep their session and its error is
    // reported once.
    if (stepDepth_ > 0) {
        step();
        return;
    }
    const QScopedValueRollback outermost(stepDepth_, stepDepth_ + 1);
    unanswered_ = false;
    if (!inTransaction_)
        reopenWhenLost();
    {
        QElapsedTimer clock;
        clock.start();
        try {
            bounded(step);
            return;
        } catch (const SqlError& error) {
            if (!connected())
                throw;
            suspect_ = true;
            // The driver or the watchdog gave up waiting: the server is not asked again within
            // this step.
            if (unanswered_)
                throw;
            const bool waitedOut = timeoutSeconds > 0 && engineOf(database()) == Engine::MariaDb &&
                                   clock.elapsed() >= qint64(timeoutSeconds) * 1000 - 250;
            if (waitedOut) {
                unanswered_ = true;
                throw SqlError(unansweredText(timeoutSeconds, error.message()));
            }
            // A refusal of a server that answers goes to the caller as it is.
            if (inTransaction_ || !reopenWhenLost() || kind == Step::Writes)
                throw;
        }
    }
    // The session was lost and is open anew: the read runs once more on it.
    try {
        bounded(step);
    } catch (const SqlError&) {
        suspect_ = true;
        throw;
    }
}

int SqlConnection::waitSeconds() const {
    return connectTimeoutCap_ > 0 && (timeoutSeconds <= 0 || connectTimeoutCap_ < timeoutSeconds)
               ? connectTimeoutCap_
               : timeoutSeconds;
}

void SqlConnection::bounded(const std::function<void()>& call) {
    const QSqlDatabase db = database();
    const int seconds = waitSeconds();
    if (boundDepth_ > 0 || seconds <= 0 || !db.isOpen() || engineOf(db) != Engine::Firebird) {
        call();
        return;
    }
    const QScopedValueRollback outermost(boundDepth_, 1);
    watchdog().arm(db, std::chrono::seconds(seconds));
    try {
        call();
    } catch (const SqlError& error) {
        if (!watchdog().disarm())
            throw;
        suspect_ = true;
        unanswered_ = true;
        throw SqlError(unansweredText(seconds, error.message()));
    } catch (...) {
        if (watchdog().disarm())
            suspect_ = true;
        throw;
    }
    // Aborted just as the call came back: what it did stands, the session is gone.
    if (watchdog().disarm())
        suspect_ = true;
}

void SqlConnection::answered() {
    if (boundDepth_ > 0 && watchdog_)
        watchdog_->renew();
}

QString SqlConnection::unansweredText(int seconds, const QString& reason) const {
    const QString text =
        QStringLiteral("The %1 did not answer within %2 seconds").arg(storeName()).arg(seconds);
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

bool SqlConnection::connected() const {
    return QSqlDatabase::contains(qtName_) && database().isOpen();
}

void SqlConnection::copySettingsFrom(const SqlConnection& other) {
    if (&other == this)
        return;
    connectionName = other.connectionName;
    driverName = other.driverName;
    params = other.params;
    loginPrompt = other.loginPrompt;
    timeoutSeconds = other.timeoutSeconds;
}

QString SqlConnection::storeName() const {
    const QString database = param(QStringLiteral("DATABASE"));
    switch (engineForDriverName(driverName).value_or(Engine::Firebird)) {
    case Engine::MariaDb:
        return QStringLiteral("MySQL server %1, database %2")
            .arg(param(QStringLiteral("HOSTNAME")), database);
    case Engine::Sqlite:
        return QStringLiteral("BlackfishSQL database %1").arg(database);
    case Engine::Firebird:
        break;
    }
    return QStringLiteral("InterBase database %1").arg(database);
}

int SqlConnection::fieldLength(const QString& table, const QString& field) {
    if (!connected())
        throw SqlError(QStringLiteral("The connection is not open"));
    QList<ColumnInfo> columns;
    run(Step::Reads, [&] {
        const QSqlDatabase db = database();
        columns = readTableColumns(engineOf(db), db, table);
    });
    for (const ColumnInfo& column : columns) {
        if (column.name.compare(field, Qt::CaseInsensitive) == 0)
            return column.type == ColumnType::String ? column.size : 0;
    }
    throw SqlError(QStringLiteral("Field '%1' not found in table '%2'").arg(field, table));
}

void SqlConnection::startTransaction() {
    if (!connected())
        throw SqlError(QStringLiteral("The connection is not open"));
    if (inTransaction_)
        throw SqlError(QStringLiteral("A transaction is already active"));
    // Nothing is written yet: beginning may be tried again on a fresh session.
    run(Step::Reads, [this] {
        QSqlDatabase db = database();
        if (!db.transaction())
            throw SqlError(errorText(db.lastError()));
    });
    inTransaction_ = true;
    ++transactionSerial_;
}

void SqlConnection::commit() {
    if (!inTransaction_)
        throw SqlError(QStringLiteral("No transaction is active"));
    QElapsedTimer clock;
    clock.start();
    QSqlError refusal;
    try {
        run(Step::Writes, [&] {
            QSqlDatabase db = database();
            if (!db.commit()) {
                refusal = db.lastError();
                throw SqlError(errorText(refusal));
            }
        });
    } catch (const SqlError& error) {
        const bool answerLost = commitAnswerLost(refusal);
        endFailedTransaction(answerLost);
        if (!answerLost)
            throw;
        // What the store did is found out on a fresh session, within the rest of the wait.
        if (unanswered_)
            lookBudgetMs_ = 0;
        else if (timeoutSeconds <= 0)
            lookBudgetMs_ = 15000;
        else
            lookBudgetMs_ = std::max<qint64>(0, qint64(timeoutSeconds) * 1000 - clock.elapsed());
        throw SqlCommitOutcomeUnknown(
            unanswered_ ? error.message()
                        : QStringLiteral("The answer of the %1 to the commit was lost: %2")
                              .arg(storeName(), error.message()));
    }
    inTransaction_ = false;
    ++transactionSerial_;
}

bool SqlConnection::commitAnswerLost(const QSqlError& error) {
    if (unanswered_)
        return true;
    if (!connected())
        return true;
    switch (engineOf(database())) {
    case Engine::Sqlite:
        return false;
    case Engine::MariaDb: {
        // The client library's own errors (2000 on: the connection failed, not the server's
        // refusal) leave what the server did unknown.
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number);
        return !number || (code >= 2000 && code < 3000);
    }
    case Engine::Firebird:
        // The embedded engine answers within this process; a server's session that no longer
        // answers lost the answer with it.
        return !isLocalFirebirdPath(param(QStringLiteral("DATABASE"))) && !answers();
    }
    return true;
}

void SqlConnection::endFailedTransaction(bool answerLost) {
    inTransaction_ = false;
    ++transactionSerial_;
    suspect_ = true;
    if (answerLost)
        lost_ = true;
    if (!connected())
        return;
    QSqlDatabase db = database();
    if (engineOf(db) == Engine::Firebird) {
        // The driver has let go of the transaction; the engine keeps it with the session.
        strandSession();
        return;
    }
    if (answerLost && engineOf(db) == Engine::MariaDb) {
        // The server may still be given the commit (a slow disk, a network that delivers
        // late): its session is ended, and waited for, before anything is read again.
        strandSession();
        return;
    }
    // A store that answered keeps the transaction open after refusing its commit (SQLite may
    // have rolled it back itself, and then says so: nothing is left either way).
    if (!answerLost)
        db.rollback();
}

void SqlConnection::strandSession() {
    if (sessionId_)
        strandedSessions_ << *sessionId_;
    sessionId_.reset();
    suspect_ = true;
    lost_ = true;
}

void SqlConnection::endStrandedSessions() {
    if (strandedSessions_.isEmpty() || inTransaction_ || !connected() || lost_)
        return;
    // Within what is left of a lost commit's wait while it is looked into, else the timeout.
    const QDeadlineTimer deadline =
        lookDeadline_ ? *lookDeadline_
                      : QDeadlineTimer(timeoutSeconds > 0 ? qint64(timeoutSeconds) * 1000 : 15000);
    const bool firebird = engineOf(database()) == Engine::Firebird;
    while (!strandedSessions_.isEmpty()) {
        try {
            bounded([&] {
                if (firebird)
                    endFirebirdAttachment(database(), strandedSessions_.first());
                else
                    endMariaDbSession(database(), strandedSessions_.first(), deadline);
            });
        } catch (const SqlError& error) {
            throw SqlError(
                QStringLiteral("The %1 could not end a transaction that a failed commit left "
                               "open: %2")
                    .arg(storeName(), error.message()));
        }
        strandedSessions_.removeFirst();
    }
}

void SqlConnection::askAfterLostCommit(const std::function<void()>& step) {
    const qint64 budget = lookBudgetMs_;
    lookBudgetMs_ = 0;
    // Opening a session takes whole seconds of the wait.
    if (budget < 1000)
        throw SqlError(QStringLiteral("The %1 was not asked again: the commit used up the %2 "
                                      "seconds it may wait")
                           .arg(storeName())
                           .arg(timeoutSeconds));
    const QScopedValueRollback cap(connectTimeoutCap_, int(budget / 1000));
    const QScopedValueRollback lookDeadline(lookDeadline_,
                                            std::optional<QDeadlineTimer>(QDeadlineTimer(budget)));
    run(Step::Reads, step);
}

void SqlConnection::rollback() {
    if (!inTransaction_)
        throw SqlError(QStringLiteral("No transaction is active"));
    inTransaction_ = false;
    ++transactionSerial_;
    QSqlDatabase db = database();
    // A server that does not answer does not hold the rollback either: its session is gone
    // then, and the rollback failed.
    bool rolledBack = false;
    bounded([&] { rolledBack = db.rollback(); });
    if (!rolledBack) {
        suspect_ = true;
        const QString failure = errorText(db.lastError());
        if (engineOf(db) == Engine::Firebird)
            strandSession();
        // SQLite ends a transaction itself after a full disk or an I/O error: nothing is left
        // to roll back, and its words would hide why the write failed.
        if (engineOf(db) == Engine::Sqlite && !sqliteInTransaction(db))
            return;
        throw SqlError(failure);
    }
}

bool SqlConnection::inTransaction() const {
    return inTransaction_ && connected();
}

quint64 SqlConnection::session() const {
    return session_;
}

quint64 SqlConnection::transactionSerial() const {
    return transactionSerial_;
}

QSqlDatabase SqlConnection::database() const {
    return QSqlDatabase::database(qtName_, false);
}

} // namespace pavilo::sql
