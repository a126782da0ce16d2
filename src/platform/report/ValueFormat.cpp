/*
 * Turns report values into printed text. Money and formatted numbers become a decimal text and
 * then go through the screens' number formatting with the desktop's marks. Numbers without a
 * format print plainly. Dates, times, truth values and bytes get their own default texts. The
 * private helpers decide which values count as numbers and how each kind becomes decimal text.
 */
#include "platform/report/ValueFormat.h"

#include "platform/core/Currency.h"
#include "platform/core/DateText.h"
#include "platform/core/NumberSymbols.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace pavilo::report {

namespace {

QString plainNumberText(double value) {
    // Six fixed decimals, then trailing zeros and a bare point are dropped: 2.5 gives "2.500000"
    // and then "2.5", and 3.0 gives "3".
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative such as -0.0000001 rounds to "-0", which prints as "0".
    if (text == u"-0")
        return QStringLiteral("0");
    // The point is swapped for the desktop's decimal mark only after trimming, because the
    // trimming looks for '.'.
    return text.replace(u'.', DesktopNumberSymbols().decimalPoint);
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
        // Whole numbers go through toLongLong, so they keep every digit and have no fractional
        // part.
        return QString::number(value.toLongLong());
    default:
        // Other values take ten fixed decimals, so the format's rounding has digits to work on.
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
    // The screens' own formatting with the desktop's marks, and ties to the even neighbour as
    // money rounds, so a figure prints as its cell shows it.
    const NumberSymbols marks = DesktopNumberSymbols();
    return data::values::formatFloat(format, value, marks.decimalPoint, marks.groupSeparator,
                                     data::values::Rounding::HalfToEven);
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
            // Without a format, floating values become trimmed plain text, while the integer types
            // print whole.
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
        // Times use the C locale, so AP prints AM or PM whatever the desktop's language.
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
