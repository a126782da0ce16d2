#pragma once

#include <QChar>
#include <QString>

class QLocale;

// The number conventions the calculator shows and reads. The caller passes them in (built
// from the desktop's locale by the window, fixed by the tests), so the engine never asks
// the host and every result is reproducible.
struct CalcLocale {
    QChar DecimalSeparator = QLatin1Char('.');
    QString ThousandSeparator = QStringLiteral(","); // empty: no grouping
    QString CurrencySymbol = QStringLiteral("$");
    // Where the symbol stands on a positive amount: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // The negative amount's form: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
    // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    // 14 "($ 1)", 15 "(1 $)".
    int NegativeCurrencyFormat = 1;

    // The conventions of a Qt locale, for the window to pass in.
    static CalcLocale FromQLocale(const QLocale& locale);
};
