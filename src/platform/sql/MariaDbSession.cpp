#include "platform/sql/MariaDbSession.h"

#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqlTypes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>

namespace pavilo::sql {

namespace {

// The server's answer to KILL of a session that is no longer there.
constexpr int UnknownThreadId = 1094;

bool stillListed(const QSqlDatabase& through, qint64 connectionId) {
    QSqlQuery listed(through);
    if (!listed.prepare(
            QStringLiteral("select count(*) from information_schema.processlist where id = ?")))
        throw SqlError(errorText(listed.lastError()));
    listed.addBindValue(connectionId);
    if (!listed.exec() || !listed.next())
        throw SqlError(errorText(listed.lastError()));
    return listed.value(0).toLongLong() > 0;
}

} // namespace

qint64 mariaDbConnectionId(const QSqlDatabase& database) {
    QSqlQuery asked(database);
    if (!asked.exec(QStringLiteral("select connection_id()")) || !asked.next())
        throw SqlError(errorText(asked.lastError()));
    return asked.value(0).toLongLong();
}

void endMariaDbSession(const QSqlDatabase& through, qint64 connectionId, QDeadlineTimer deadline) {
    QSqlQuery end(through);
    // The number is the server's own, read as an integer: nothing from outside reaches the text
    // (KILL takes no placeholder).
    if (!end.exec(QStringLiteral("kill connection %1").arg(connectionId))) {
        bool number = false;
        const int code = end.lastError().nativeErrorCode().toInt(&number);
        if (!number || code != UnknownThreadId)
            throw SqlError(errorText(end.lastError()));
    }
    // The server lists a killed session until it has rolled back what it left open; a commit it
    // was running ends first. Asked often at first, as that is usually at once.
    int pauseMs = 1;
    while (stillListed(through, connectionId)) {
        if (deadline.hasExpired())
            throw SqlError(
                QStringLiteral("session %1 is still running after it was ended").arg(connectionId));
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(pauseMs, std::max<qint64>(1, deadline.remainingTime()))));
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

} // namespace pavilo::sql
