#pragma once

#include <QString>
#include <QVariant>

namespace pavilo::report {

// Turns a value into the text a report prints.
//
// Number and money formats: "0", "0.00", "#,##0.00", "0.0##" (a "#" decimal shows only when
// it is not a trailing 0), with any literal text before and after
// ("$#,##0.00", "0.0 %"), and an optional second section for negative amounts after ";"
// ("#,##0.00;(#,##0.00)"). In a format "." stands for the decimal point and "," for the group
// separator; a number prints with the desktop's own marks (DesktopNumberSymbols), as the
// screens show it: "#,##0.00" prints 1234.5 as "1.234,50" on a German desktop.
// Date and time formats are Qt's ("MM/dd/yyyy", "h:mm AP").
// Without a format: money with two decimals, whole numbers plainly, other numbers with up to
// six significant decimals, dates in the short date format of the format settings
// ("12/01/2024" for "mm/dd/yyyy"), truth values as "True"/"False".
QString formatValue(const QVariant& value, const QString& format = QString());

// A number of any kind (money included): what a report prints as a figure.
bool isNumberValue(const QVariant& value);

// Number formatting alone; `value` is a decimal text ("-1234.5678") so money keeps its digits.
// An exact half rounds to the even neighbour, as money does.
QString formatDecimalText(const QString& value, const QString& format);

} // namespace pavilo::report
