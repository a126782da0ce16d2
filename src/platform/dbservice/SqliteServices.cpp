/*
 * Works on a SQLite store file as a whole through the C API. snapshotSqliteDatabase copies one
 * file into another with the online backup, and sqliteIntegrityProblem runs the engine's own
 * check. Both open files through openDatabase, whose handle closes the connection when it leaves
 * scope, so every early throw or return still closes what was opened.
 */
#include "platform/dbservice/SqliteServices.h"

#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace pavilo::dbservice {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;

// Opens an existing file; never creates one.
DatabaseHandle openDatabase(const QString& file, int flags, QString& problem) {
    sqlite3* database = nullptr;
    // SQLITE_OPEN_NOFOLLOW makes the open fail when the path is a symbolic link.
    const int result = sqlite3_open_v2(file.toUtf8().constData(), &database,
                                       flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    // sqlite3_open_v2 can return a connection even when it fails; wrapping it at once lets reset()
    // close it after its message has been read.
    DatabaseHandle handle(database);
    if (result != SQLITE_OK) {
        problem = QStringLiteral("%1: %2").arg(
            file, QString::fromUtf8(database ? sqlite3_errmsg(database) : sqlite3_errstr(result)));
        handle.reset();
    }
    return handle;
}

constexpr int BusyWaitMs = 10000;

} // namespace

void snapshotSqliteDatabase(const QString& source, const QString& target) {
    QString problem;
    // Opened as the program opens its store, so that the engine can first recover it from
    // a journal or log left by a crash; a read-only connection would refuse that.
    const DatabaseHandle from = openDatabase(source, SQLITE_OPEN_READWRITE, problem);
    if (!from)
        throw EServiceError(problem);
    const DatabaseHandle to =
        openDatabase(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
    if (!to)
        throw EServiceError(problem);
    sqlite3_busy_timeout(from.get(), BusyWaitMs);
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup)
        throw EServiceError(source + QStringLiteral(": ") +
                            QString::fromUtf8(sqlite3_errmsg(to.get())));
    // A page count of -1 copies every remaining page in one step, so a complete copy returns
    // SQLITE_DONE. finish releases the backup whatever the step did and always runs before the
    // check. The step's error is reported first, the finish's only when the step completed.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw EServiceError(
            source + QStringLiteral(": ") +
            QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished)));
}

QString sqliteIntegrityProblem(const QString& file) {
    QString problem;
    const DatabaseHandle database = openDatabase(file, SQLITE_OPEN_READONLY, problem);
    if (!database)
        return problem;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database.get(), "PRAGMA integrity_check", -1, &statement, nullptr) !=
        SQLITE_OK)
        return file + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(database.get()));
    // Declared after database, this finalizes the statement before the connection closes, on every
    // return below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement,
                                                                          &sqlite3_finalize);
    QStringList findings;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        findings << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    if (result != SQLITE_DONE)
        return file + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(database.get()));
    // A sound file answers with the single row "ok"; otherwise each row is one finding, reported
    // as "file: first; second".
    if (findings == QStringList{QStringLiteral("ok")})
        return QString();
    return file + QStringLiteral(": ") + findings.join(QStringLiteral("; "));
}

} // namespace pavilo::dbservice
