#include "platform/report/ValueFormat.h"

#include "platform/core/Currency.h"
#include "platform/core/DateText.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>

namespace pavilo::report {

namespace {

struct NumberPattern {
    QString prefix;
    QString suffix;
    int decimals = 0;         // digits after the point at the most
    int requiredDecimals = 0; // of which shown even when 0 ("0.0##": 1 of 3)
    int minIntegerDigits = 1;
    bool grouping = false;
};

bool isPatternChar(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

NumberPattern parsePattern(const QString& section) {
    NumberPattern pattern;
    int start = 0;
    while (start < section.size() && !isPatternChar(section[start]))
        ++start;
    int end = start;
    while (end < section.size() && isPatternChar(section[end]))
        ++end;
    pattern.prefix = section.left(start);
    pattern.suffix = section.mid(end);
    const QString body = section.mid(start, end - start);
    const int point = body.indexOf(u'.');
    const QString integerPart = point >= 0 ? body.left(point) : body;
    pattern.decimals = point >= 0 ? static_cast<int>(body.size() - point - 1) : 0;
    pattern.requiredDecimals = point >= 0 ? static_cast<int>(body.mid(point + 1).count(u'0')) : 0;
    pattern.grouping = integerPart.contains(u',');
    pattern.minIntegerDigits = static_cast<int>(integerPart.count(u'0'));
    return pattern;
}

// Rounds a plain decimal text ("-12.345") to `decimals` places, an exact half to the even
// neighbour (the money rule, so that a receipt shows what the screen showed), and returns
// sign, integer digits and decimal digits.
struct Digits {
    bool negative = false;
    QString integer;
    QString fraction;
};

Digits roundDecimal(const QString& text, int decimals) {
    Digits d;
    QString t = text.trimmed();
    if (t.startsWith(u'-')) {
        d.negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(u'+')) {
        t.remove(0, 1);
    }
    const int point = t.indexOf(u'.');
    QString integer = point >= 0 ? t.left(point) : t;
    QString fraction = point >= 0 ? t.mid(point + 1) : QString();
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    data::values::roundDecimalDigits(integer, fraction, decimals,
                                     data::values::Rounding::HalfToEven);
    d.integer = integer;
    d.fraction = fraction.leftJustified(decimals, u'0');
    while (d.integer.size() > 1 && d.integer.startsWith(u'0'))
        d.integer.remove(0, 1);
    // A minus sign only before an amount that is not 0 once rounded.
    const auto nonZeroDigit = [](QChar c) { return c >= u'1' && c <= u'9'; };
    if (std::none_of(d.integer.cbegin(), d.integer.cend(), nonZeroDigit) &&
        std::none_of(d.fraction.cbegin(), d.fraction.cend(), nonZeroDigit))
        d.negative = false;
    return d;
}

QString applyPattern(const Digits& digits, const NumberPattern& pattern, bool showSign) {
    QString integer = digits.integer;
    if (integer == u"0" && pattern.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < pattern.minIntegerDigits)
        integer.prepend(u'0');
    if (pattern.grouping) {
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    }
    QString number = integer;
    QString fraction = digits.fraction;
    while (fraction.size() > pattern.requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        number += u'.' + fraction;
    return pattern.prefix + (showSign && digits.negative ? QStringLiteral("-") : QString()) +
           number + pattern.suffix;
}

QString plainNumberText(double value) {
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString decimalTextOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    default:
        return QString::number(value.toDouble(), 'f', 10);
    }
}

bool isNumeric(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNumberValue(const QVariant& value) {
    return isNumeric(value);
}

QString formatDecimalText(const QString& value, const QString& format) {
    const int semicolon = format.indexOf(u';');
    const QString positive = semicolon >= 0 ? format.left(semicolon) : format;
    const NumberPattern pattern = parsePattern(positive);
    const Digits digits = roundDecimal(value, pattern.decimals);
    if (digits.negative && semicolon >= 0) {
        const NumberPattern negative = parsePattern(format.mid(semicolon + 1));
        return applyPattern(roundDecimal(value, negative.decimals), negative, false);
    }
    return applyPattern(digits, pattern, true);
}

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale c = QLocale::c();
    if (value.metaType() == QMetaType::fromType<Currency>())
        return formatDecimalText(decimalTextOf(value),
                                 format.isEmpty() ? QStringLiteral("0.00") : format);
    if (isNumeric(value)) {
        if (format.isEmpty()) {
            const int id = value.metaType().id();
            return id == QMetaType::Double || id == QMetaType::Float
                       ? plainNumberText(value.toDouble())
                       : QString::number(value.toLongLong());
        }
        return formatDecimalText(decimalTextOf(value), format);
    }
    switch (value.metaType().id()) {
    // A date prints as the screens show it, so that it reads back as the same date.
    case QMetaType::QDate:
        return format.isEmpty() ? dates::shortDateText(value.toDate())
                                : c.toString(value.toDate(), format);
    case QMetaType::QTime:
        return c.toString(value.toTime(), format.isEmpty() ? QStringLiteral("h:mm AP") : format);
    case QMetaType::QDateTime:
        return format.isEmpty() ? dates::shortDateText(value.toDateTime().date()) +
                                      c.toString(value.toDateTime(), QStringLiteral(" h:mm AP"))
                                : c.toString(value.toDateTime(), format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace pavilo::report
