#pragma once

#include "platform/sql/SqlConnection.h"

#include <QStringList>

namespace pavilo::sql {

// Splits a DDL script into its statements: ";" ends a statement unless it stands inside a
// quoted text, a quoted name or a comment. "SET TERM x ;" (Firebird scripts) and
// "DELIMITER x" (MariaDB scripts) change the terminator for the statements that follow,
// so procedure and trigger bodies stay whole; those lines are not statements themselves.
// Comments are dropped, blank statements are skipped, "COMMIT" / "COMMIT WORK" are kept.
QStringList splitSqlScript(const QString& script);

// Runs every statement of the script on the open connection, in order, each committed on
// its own (Firebird needs a table committed before the next statement may use it). A
// bare "COMMIT" statement is already done by that and is skipped. The first failing
// statement raises SqlError naming its number and the engine's message; the statements
// before it stay done. Raises SqlError when the connection is closed or a transaction is
// open.
void executeScript(SqlConnection& connection, const QString& script);

} // namespace pavilo::sql
