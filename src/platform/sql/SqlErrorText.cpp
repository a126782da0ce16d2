/*
 * Joins the engine's message and the driver's note into one text, with a fixed message when both
 * are blank.
 */
#include "platform/sql/SqlErrorText.h"

namespace pavilo::sql {

QString errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text += QLatin1Char('\n') + driver;
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

} // namespace pavilo::sql
