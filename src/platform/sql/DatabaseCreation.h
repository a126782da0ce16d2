#pragma once

#include <QString>

namespace pavilo::sql {

// Creates a new, empty Firebird database (dialect 3, UTF8, 8 KiB pages) at the path: a local
// path is created by the embedded engine, "host:path" by that server. An existing file is
// never overwritten. Raises SqlError with the engine's message (never the credentials).
void createFirebirdDatabase(const QString& path, const QString& userName, const QString& password);

// Creates a new, empty SQLite database file. An existing file is never overwritten.
// Raises SqlError when the file exists or cannot be written.
void createSqliteDatabase(const QString& path);

} // namespace pavilo::sql
