#pragma once

#include "platform/dbservice/FirebirdServices.h"

#include <QString>

// The SQLite store's file as a whole: a consistent copy taken while others may use it, and
// the engine's own check of a file.
namespace pavilo::dbservice {

// Copies the database in source into a new file target with SQLite's online backup, so that
// the copy holds one committed state. Raises EServiceError.
void snapshotSqliteDatabase(const QString& source, const QString& target);

// Empty when "PRAGMA integrity_check" passes on the file (opened read-only), else what the
// check or the open reported.
QString sqliteIntegrityProblem(const QString& file);

} // namespace pavilo::dbservice
