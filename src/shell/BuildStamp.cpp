// The only file that reads the compiler's build date and time, so that only it is compiled
// anew for each build.
#include "shell/BuildStamp.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace BuildStamp {

QString BuildDate() {
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day.
    const QDate date = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(),
                                           QStringLiteral("MMM d yyyy"));
    return QLocale::c().toString(date, QStringLiteral("M/d/yyyy"));
}

QString BuildTime() {
    const QTime time = QTime::fromString(QString::fromLatin1(__TIME__), QStringLiteral("HH:mm:ss"));
    return QLocale::c().toString(time, QStringLiteral("h:mm:ss AP"));
}

} // namespace BuildStamp
