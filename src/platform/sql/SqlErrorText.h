#pragma once

#include <QSqlError>
#include <QString>

namespace pavilo::sql {

// The engine's own message first, then the driver's note when it adds something.
QString errorText(const QSqlError& error);

} // namespace pavilo::sql
