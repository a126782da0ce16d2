/*
 * Creates new, empty Firebird and SQLite databases and reports every failure as SqlError. Both
 * functions refuse a blank name first; Firebird then runs one CREATE DATABASE statement built from
 * quoted literals, with no attachment or transaction beforehand, and detaches the attachment the
 * engine hands back, while SQLite needs only a newly made empty file.
 */
#include "platform/sql/DatabaseCreation.h"

#include "platform/sql/FirebirdSession.h"
#include "platform/sql/SqlTypes.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <ibase.h>

namespace pavilo::sql {

namespace {

// Doubles each single quote and wraps the text in quotes: O'Brien becomes 'O''Brien'.
QString quotedLiteral(QString text) {
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString firebirdStatusText(const ISC_STATUS* status) {
    QStringList lines;
    std::array<char, 1024> buffer{};
    const ISC_STATUS* cursor = status;
    // fb_interpret moves the cursor past each message it writes, so every message of the vector
    // becomes one line.
    while (fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &cursor) > 0)
        lines.append(QString::fromLocal8Bit(buffer.data()));
    return lines.isEmpty() ? QStringLiteral("Unknown Firebird error")
                           : lines.join(QLatin1Char('\n'));
}

} // namespace

void createFirebirdDatabase(const QString& path, const QString& userName, const QString& password) {
    if (path.trimmed().isEmpty())
        throw SqlError(QStringLiteral("No database file name given"));
    // A path behind a server is not checked here.
    if (isLocalFirebirdPath(path) && QFileInfo::exists(path))
        throw SqlError(QStringLiteral("Cannot create database \"%1\": the file exists").arg(path));

    // CREATE DATABASE takes no parameters; the values are quoted literals.
    const QByteArray statement =
        QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                       "DEFAULT CHARACTER SET UTF8")
            .arg(quotedLiteral(path), quotedLiteral(userName), quotedLiteral(password))
            .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Dialect 3 is passed here; with both handles at zero the statement runs unattached, and on
    // success db holds an attachment to the new database.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, statement.constData(), 3, nullptr)) {
        throw SqlError(QStringLiteral("Cannot create database \"%1\": %2")
                           .arg(path, firebirdStatusText(status)));
    }
    ISC_STATUS_ARRAY detachStatus{};
    if (db)
        isc_detach_database(detachStatus, &db);
}

void createSqliteDatabase(const QString& path) {
    if (path.trimmed().isEmpty())
        throw SqlError(QStringLiteral("No database file name given"));
    // SQLite takes an empty file as an empty database.
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so nothing is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw SqlError(
            QStringLiteral("Cannot create database \"%1\": %2").arg(path, file.errorString()));
}

} // namespace pavilo::sql
