#pragma once

#include <QString>

// The class library's format settings: the short date format every date is shown and read in,
// its separator, the decimal separator, and the window a two-digit year is read in. The
// program's start-up sets them from the locale; until then they hold the library's defaults.
struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("mm/dd/yyyy"); // day 'dd', month 'mm', year 'yyyy'
    QString DateSeparator = QStringLiteral("/");            // stands for each '/' of the format
    QString DecimalSeparator = QStringLiteral(".");
    // A year typed with two digits is the one from this many years before the current year to
    // fewer than 100 - this after it: with 50, in 2026 "75" is 2075 and "76" is 1976.
    int TwoDigitYearCenturyWindow = 50;
};
extern TFormatSettings FormatSettings;
