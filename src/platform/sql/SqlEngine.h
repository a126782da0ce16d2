#pragma once

// The three database engines behind the class library's driver names, and what differs
// between them when statements are written.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace pavilo::sql {

enum class Engine { Firebird, Sqlite, MariaDb };

// "Interbase", "BlackfishSQL", "DevartMySQLDirect" (case-insensitive); nothing otherwise.
std::optional<Engine> engineForDriverName(const QString& driverName);
QString qtDriverFor(Engine engine);
// The engine of an added Qt connection, from its Qt driver name.
Engine engineOf(const QSqlDatabase& database);

// Only plain names (letters, digits, "_", "$", not starting with a digit) may reach a
// statement; anything else raises SqlError.
bool isPlainIdentifier(const QString& name);
// The name quoted for the engine, so that a reserved word still works as a name. Firebird
// keeps unquoted names in capitals, so its quoted form is the capitalised name.
QString quotedIdentifier(Engine engine, const QString& name);

} // namespace pavilo::sql
