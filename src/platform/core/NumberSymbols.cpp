/*
 * Takes the default locale's decimal point and group separator, the first character of each,
 * falling back to '.' and ',' when either is empty.
 */
#include "platform/core/NumberSymbols.h"

#include <QLocale>

namespace pavilo {

NumberSymbols DesktopNumberSymbols() {
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString separator = locale.groupSeparator();
    return {point.isEmpty() ? QLatin1Char('.') : point.front(),
            separator.isEmpty() ? QLatin1Char(',') : separator.front()};
}

} // namespace pavilo
