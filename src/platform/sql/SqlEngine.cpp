/*
 * Maps the class library's driver names to one of three engines and each engine to its Qt driver,
 * reads an added connection's engine back from its Qt driver, and checks and quotes table and
 * field names before they enter statement text. quotedIdentifier runs the name check first, so a
 * name that fails it raises SqlError instead of reaching a statement.
 */
#include "platform/sql/SqlEngine.h"

#include "platform/sql/SqlTypes.h"

namespace pavilo::sql {

std::optional<Engine> engineForDriverName(const QString& driverName) {
    // Surrounding spaces are dropped before the case-insensitive match, so " interbase " still
    // gives Firebird.
    const QString name = driverName.trimmed();
    if (name.compare(QLatin1String("Interbase"), Qt::CaseInsensitive) == 0)
        return Engine::Firebird;
    if (name.compare(QLatin1String("BlackfishSQL"), Qt::CaseInsensitive) == 0)
        return Engine::Sqlite;
    if (name.compare(QLatin1String("DevartMySQLDirect"), Qt::CaseInsensitive) == 0)
        return Engine::MariaDb;
    return std::nullopt;
}

QString qtDriverFor(Engine engine) {
    switch (engine) {
    case Engine::Firebird:
        return QStringLiteral("QIBASE");
    case Engine::Sqlite:
        return QStringLiteral("QSQLITE");
    case Engine::MariaDb:
        return QStringLiteral("QMYSQL");
    }
    return QString();
}

Engine engineOf(const QSqlDatabase& database) {
    const QString driver = database.driverName();
    if (driver == QLatin1String("QIBASE"))
        return Engine::Firebird;
    // Both the MySQL and the MariaDB Qt driver count as MariaDB; any other driver, known or not,
    // is taken as SQLite.
    if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB"))
        return Engine::MariaDb;
    return Engine::Sqlite;
}

bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // Letters and "_" may stand anywhere, digits and "$" only after the first character: "A1$"
        // passes, "1A" and "$A" fail, and so do more than 63 characters.
        if (!letter && !(i > 0 && (digit || c == u'$')))
            return false;
    }
    return true;
}

QString quotedIdentifier(Engine engine, const QString& name) {
    if (!isPlainIdentifier(name))
        throw SqlError(QStringLiteral("Invalid table or field name \"%1\"").arg(name));
    switch (engine) {
    case Engine::Firebird:
        // Capitalised inside the quotes, so "customer" becomes "CUSTOMER" in double quotes and
        // meets the name Firebird stored when it was created unquoted.
        return QLatin1Char('"') + name.toUpper() + QLatin1Char('"');
    case Engine::MariaDb:
        return QLatin1Char('`') + name + QLatin1Char('`');
    case Engine::Sqlite:
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
    return name;
}

} // namespace pavilo::sql
