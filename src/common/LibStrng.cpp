#include "common/LibStrng.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

QString FillCharString(QChar character, int count) {
    return count <= 0 ? QString() : QString(count, character);
}

QString ReplaceAllOccurrences(const QString& text, const QString& search,
                              const QString& replacement) {
    if (search.isEmpty())
        return text;
    QString result = text;
    // A replacement that holds the search text would be found again for ever: one pass that
    // never rescans what it put in.
    if (replacement.contains(search))
        return result.replace(search, replacement, Qt::CaseSensitive);
    // Otherwise the scan starts again from the beginning after each replacement, so no
    // occurrence is left. A text that keeps growing without end is refused.
    const qsizetype limit = std::max<qsizetype>(text.size(), 1) * 64 + (1 << 20);
    qsizetype at = result.indexOf(search);
    while (at >= 0) {
        result.replace(at, search.size(), replacement);
        if (result.size() > limit)
            throw EConvertError(QStringLiteral("Replacing \"%1\" with \"%2\" does not end")
                                    .arg(search, replacement));
        at = result.indexOf(search);
    }
    return result;
}

QString ZeroPadNumberText(const QString& text, int digits) {
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    const qlonglong value = ok ? number : 0;
    const QString magnitude = QString::number(value < 0 ? -static_cast<qulonglong>(value)
                                                        : static_cast<qulonglong>(value))
                                  .rightJustified(std::max(digits, 0), QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

namespace {

// Number of decimals a float mask keeps: the digit places after its decimal point.
int maskDecimals(const QString& mask) {
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    int decimals = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        const bool digitPlace = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!digitPlace && c != QLatin1Char('.') && c != QLatin1Char(','))
            throw EConvertError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(mask));
        if (digitPlace && point >= 0 && i > point)
            ++decimals;
    }
    return decimals;
}

// Adds one unit in the last place to a text of decimal digits (no sign, no point).
QString incrementDigits(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            continue;
        }
        digits[i] = QChar(digits[i].unicode() + 1);
        return digits;
    }
    return QLatin1Char('1') + digits;
}

} // namespace

double RoundThroughFormat(const QString& mask, double value) {
    const int decimals = maskDecimals(mask);
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Cannot format the value %1 with '%2'")
                                .arg(QString::number(value), mask));

    // The shortest decimal text that reads back as the same double, without an exponent.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);

    QString digits = whole + fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5'))
        digits = incrementDigits(digits);

    QString rounded = digits.left(digits.size() - decimals);
    if (decimals > 0)
        rounded += QLatin1Char('.') + digits.right(decimals);

    bool ok = false;
    const double result = QLocale::c().toDouble(rounded, &ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(rounded));
    if (result == 0.0)
        return 0.0; // no negative zero
    return value < 0 ? -result : result;
}
