/*
 * Turns values arriving as any QVariant into the form a field kind holds (convert), back into
 * plain text (toText), and orders them for indexes and lookups (compare, equal). Decimal numbers
 * pass between these steps as canonical text, with "." as the point, no leading or trailing zeros
 * and no "-0", made by normalizeDecimal. compareDecimalText and formatFloat depend on that form.
 * formatFloat applies a numeric display picture to such text, rounding through roundDecimalDigits
 * without ever using a double.
 */
#include "platform/dataset/FieldValues.h"

#include "platform/core/Currency.h"
#include "platform/core/DateText.h"
#include "platform/core/NumberSymbols.h"
#include "platform/dataset/DataSetError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pavilo::data::values {
namespace {

// Never returns, so callers such as toInteger need no value after calling it.
[[noreturn]] void invalid(const QVariant& value, const char* what, const QString& fieldName) {
    throw DataSetError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                           .arg(value.toString(), QLatin1String(what), fieldName));
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool isCurrency(const QVariant& v) {
    return v.typeId() == qMetaTypeId<pavilo::Currency>();
}

// Passes Currency's own text through normalizeDecimal so that it compares and displays like every
// other decimal.
QString currencyText(pavilo::Currency c) {
    return normalizeDecimal(c.toString());
}

// Reads with the C locale first, so that "." always works, and only then with the default locale.
bool parseDouble(const QString& text, double& out) {
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        out = QLocale().toDouble(text.trimmed(), &ok);
    }
    return ok;
}

// The decimal text of any numeric value; empty when the value is not numeric.
QString numericText(const QVariant& v) {
    if (isCurrency(v))
        return currencyText(v.value<pavilo::Currency>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        // Every integer kind, Short included, is printed through qlonglong as plain digits.
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleToDecimalText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString:
        return decimalTextOf(v.toString());
    default:
        return QString();
    }
}

qlonglong roundHalfEven(long double d) {
    return static_cast<qlonglong>(std::nearbyintl(d));
}

QVariant toInteger(const QVariant& v, FieldType type, const QString& fieldName) {
    qlonglong n = 0;
    if (isCurrency(v)) {
        n = roundHalfEven(v.value<pavilo::Currency>().toLongDouble());
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // A bound just under the qlonglong maximum of about 9.22e18 keeps the cast in
        // roundHalfEven within range; NaN and infinities are refused here.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            invalid(v, "integer", fieldName);
        n = roundHalfEven(d);
    } else if (isText(v)) {
        bool ok = false;
        // Text must be a whole number: "1.5" or "1e3" is refused instead of being rounded.
        n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            invalid(v, "integer", fieldName);
    } else if (v.typeId() == QMetaType::Bool) {
        n = v.toBool() ? 1 : 0;
    } else {
        bool ok = false;
        n = v.toLongLong(&ok);
        if (!ok)
            invalid(v, "integer", fieldName);
    }
    if (type == FieldType::LargeInt)
        return QVariant(n);
    // LargeInt has already returned with no range check. Here SmallInt keeps -32768 to 32767 and
    // Integer keeps the int range, so 40000 into a SmallInt throws with both bounds shown in
    // desktop number form.
    const qlonglong lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
    const qlonglong hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
    if (n < lo || n > hi)
        throw DataSetError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed "
                                          "range is %3 to %4")
                               .arg(QString::number(n), fieldName,
                                    desktopNumberText(QString::number(lo)),
                                    desktopNumberText(QString::number(hi))));
    return QVariant(static_cast<int>(n));
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    // Unambiguous year-first forms are tried before the locale's short date, so "2024-03-05" never
    // depends on the desktop settings.
    for (const char* f : {"yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // As a person types it: the short date format, never a two-digit year in another century.
    return pavilo::dates::readShortDate(t, pavilo::dates::today());
}

QTime parseTime(const QString& text) {
    const QString t = text.trimmed();
    // The fixed forms come before the locale form, so text in the shape toText writes always reads
    // back.
    for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm", "h:mm:ss", "h:mm"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid())
            return tm;
    }
    return QLocale().toTime(t, QLocale::ShortFormat);
}

QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // A date as shown, with or without the time of day.
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QDate d = parseDate(space < 0 ? t : t.left(space));
    if (!d.isValid())
        return QDateTime();
    // A date with no time part becomes midnight. A time part that does not parse makes the whole
    // value invalid, so convert refuses it.
    if (space < 0)
        return QDateTime(d, QTime(0, 0));
    const QTime tm = parseTime(t.mid(space + 1));
    return tm.isValid() ? QDateTime(d, tm) : QDateTime();
}

QString timeText(const QTime& t) {
    // Milliseconds appear only when nonzero, so 14:30:00.000 shows as "14:30:00".
    return t.toString(t.msec() != 0 ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

int compareText(const QString& a, const QString& b, bool ci) {
    return a.compare(b, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Uses only operator<, so it also serves QDate, QTime, Currency and bool.
template <typename T> int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two canonical decimal texts numerically.
int compareDecimalText(const QString& a, const QString& b) {
    // The inputs must be canonical: with no leading zeros and no "-0", the sign and then the
    // length of the integer part decide. "-3" against "-12" gives -1 on the magnitudes, then 1
    // once the sign is flipped.
    const bool negA = a.startsWith(QLatin1Char('-'));
    const bool negB = b.startsWith(QLatin1Char('-'));
    if (negA != negB)
        return negA ? -1 : 1;
    const QString ma = negA ? a.mid(1) : a;
    const QString mb = negB ? b.mid(1) : b;
    const qsizetype pa = ma.indexOf(QLatin1Char('.'));
    const qsizetype pb = mb.indexOf(QLatin1Char('.'));
    const QString ia = pa < 0 ? ma : ma.left(pa);
    const QString ib = pb < 0 ? mb : mb.left(pb);
    int r = 0;
    if (ia.size() != ib.size()) {
        r = ia.size() < ib.size() ? -1 : 1;
    } else {
        r = ia.compare(ib);
        if (r == 0) {
            // Fractions are padded to a common length before a character comparison: "1.5" against
            // "1.45" compares "50" with "45" and gives 1.
            QString fa = pa < 0 ? QString() : ma.mid(pa + 1);
            QString fb = pb < 0 ? QString() : mb.mid(pb + 1);
            const qsizetype n = std::max(fa.size(), fb.size());
            fa = fa.leftJustified(n, QLatin1Char('0'));
            fb = fb.leftJustified(n, QLatin1Char('0'));
            r = fa.compare(fb);
        }
        // QString::compare can return any sign-bearing size, so the result is reduced to -1, 0 or
        // 1 before the sign is applied.
        r = r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    return negA ? -r : r;
}

} // namespace

QString decimalTextOf(const QString& text) {
    QString t = text.trimmed();
    // The locale point is swapped for "." only when the text has no "." already. Under a comma
    // locale "12,5" becomes "12.5", while "1.234,5" keeps its comma and normalizeDecimal then
    // returns empty.
    const QChar localePoint = DesktopNumberSymbols().decimalPoint;
    if (localePoint != QLatin1Char('.') && !t.contains(QLatin1Char('.')))
        t.replace(localePoint, QLatin1Char('.'));
    return normalizeDecimal(t);
}

// Keeps 15 significant digits. Exponent forms are rewritten in fixed notation with 14 − exponent
// decimals, clamped to 0..340. 1e20 gives exponent 20 and 0 decimals, so "100000000000000000000";
// 1e-7 gives 21 decimals, normalized to "0.0000001". NaN and infinities return Qt's own text and
// are not normalized.
QString doubleToDecimalText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        // Spell the exponent out so the text stays plain decimal.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::clamp(14 - exponent, 0, 340);
        text = QString::number(value, 'f', decimals);
    }
    return normalizeDecimal(text);
}

QString normalizeDecimal(QStringView text) {
    QStringView t = text.trimmed();
    bool negative = false;
    // A leading "+" is accepted and dropped; only "-" is remembered.
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    QString intPart;
    QString fracPart;
    bool seenPoint = false;
    bool anyDigit = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (seenPoint)
                return QString();
            seenPoint = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            (seenPoint ? fracPart : intPart).append(c);
        } else {
            // Anything but digits and one point, such as "1e5", "1,000" or a second ".", makes the
            // result empty, meaning the text is not a decimal.
            return QString();
        }
    }
    if (!anyDigit)
        return QString();
    qsizetype lead = 0;
    // Stops one short of the end so that at least one digit is left: "007" becomes "7" and "000"
    // becomes "0".
    while (lead < intPart.size() - 1 && intPart.at(lead) == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);
    // ".5" has no integer digits, so it gets "0" and reads "0.5".
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (!fracPart.isEmpty() && fracPart.back() == QLatin1Char('0'))
        fracPart.chop(1);
    QString result = intPart;
    if (!fracPart.isEmpty())
        result += QLatin1Char('.') + fracPart;
    // "-0.00" has become "0" by this point and takes no sign, so every zero has one spelling.
    if (negative && result != QLatin1String("0"))
        result.prepend(QLatin1Char('-'));
    return result;
}

// Text that is not a decimal comes back unchanged. Otherwise the integer part is grouped in threes
// from the right with the desktop's marks; with "," and "." as those marks, "-1234567.5" shows as
// "-1,234,567.5".
QString desktopNumberText(QStringView decimalText) {
    const QString plain = normalizeDecimal(decimalText);
    if (plain.isEmpty())
        return decimalText.toString();
    const NumberSymbols marks = DesktopNumberSymbols();
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, marks.groupSeparator);
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (point >= 0)
        text += marks.decimalPoint + digits.mid(point + 1);
    return text;
}

QVariant exactDecimal(const QString& text, int decimals, const QString& fieldName) {
    // Blank text is a null value rather than an error.
    if (text.trimmed().isEmpty())
        return QVariant();
    const QString decimal = decimalTextOf(text);
    if (decimal.isEmpty() || !pavilo::Currency::fromString(decimal))
        invalid(text, "decimal", fieldName);
    const auto exact = pavilo::Currency::fromExactString(decimal);
    // step is 10^(4 − decimals): with decimals 2 it is 100, so raw() must be a multiple of 100.
    // With decimals of 4 or more the step is 1 and no decimals are refused.
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    if (!exact || exact->raw() % step != 0)
        refuseDecimals(text, decimals, fieldName);
    return QVariant::fromValue(*exact);
}

void refuseDecimals(const QString& text, int decimals, const QString& fieldName) {
    throw DataSetError(
        QStringLiteral("'%1' is not a valid value for field '%2'. At most %3 decimals are allowed")
            .arg(text.trimmed(), fieldName, QString::number(decimals)));
}

QVariant convert(const QVariant& value, FieldType type, const QString& fieldName) {
    // Both an invalid and a null QVariant come back as the field's null.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Empty text clears every kind except Memo, where an empty string is kept as a value.
    if (isText(value) && type != FieldType::Memo && value.toString().isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (isText(value))
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        // Other values take their plain text with "." as the point; Unknown means no kind-specific
        // form.
        return toText(value, FieldType::Unknown);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return toInteger(value, type, fieldName);
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Case-insensitive words and "1"/"0" are read; any other text is refused and not treated
        // as false.
        if (isText(value)) {
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") ||
                t == QLatin1String("yes") || t == QLatin1String("y"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") ||
                t == QLatin1String("no") || t == QLatin1String("n"))
                return false;
            invalid(value, "boolean", fieldName);
        }
        // Numbers count as true when nonzero after conversion to qlonglong.
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            invalid(value, "boolean", fieldName);
        return n != 0;
    }
    case FieldType::Float: {
        // A Currency value becomes a double directly and skips any text step.
        if (isCurrency(value))
            return value.value<pavilo::Currency>().toDouble();
        if (isText(value)) {
            double d = 0;
            if (!parseDouble(value.toString(), d))
                invalid(value, "floating point", fieldName);
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            invalid(value, "floating point", fieldName);
        return d;
    }
    case FieldType::Currency: {
        if (isCurrency(value))
            return value;
        // Money is exact or refused: a double beyond the range is never clamped, and text is
        // read as the decimal it shows (never through a double), within four decimals.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const auto c = pavilo::Currency::fromDoubleInRange(value.toDouble());
            if (!c)
                invalid(value, "currency", fieldName);
            return QVariant::fromValue(*c);
        }
        const QString text = numericText(value);
        const auto c = text.isEmpty() ? std::nullopt : pavilo::Currency::fromExactString(text);
        if (!c)
            invalid(value, "currency", fieldName);
        return QVariant::fromValue(*c);
    }
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
        // Any numeric input becomes canonical decimal text: the double 12.50 is stored as "12.5",
        // and text that is not a decimal is refused.
        const QString text = numericText(value);
        if (text.isEmpty())
            invalid(value, "BCD", fieldName);
        return text;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        // A date-time gives only its date; the time of day is dropped.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate d = isText(value) ? parseDate(value.toString()) : QDate();
        if (!d.isValid())
            throw DataSetError(
                QStringLiteral("'%1' is not a valid date for field '%2'; type it as %3")
                    .arg(value.toString(), fieldName, pavilo::dates::shortDateForm()));
        return d;
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        const QTime t = isText(value) ? parseTime(value.toString()) : QTime();
        if (!t.isValid())
            invalid(value, "time", fieldName);
        return t;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        // A bare time is attached to the fixed date 1899-12-30.
        if (value.typeId() == QMetaType::QTime)
            return QDateTime(QDate(1899, 12, 30), value.toTime());
        const QDateTime dt = isText(value) ? parseDateTime(value.toString()) : QDateTime();
        if (!dt.isValid())
            invalid(value, "date and time", fieldName);
        return dt;
    }
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        // Text is stored as its UTF-8 bytes, matching the String/Memo branch, which reads bytes as
        // UTF-8.
        if (isText(value))
            return value.toString().toUtf8();
        return value.toByteArray();
    case FieldType::Unknown:
        return value;
    }
    return value;
}

QString toText(const QVariant& value, FieldType type, QChar decimalPoint) {
    if (!value.isValid() || value.isNull())
        return QString();
    // Only decimal output takes the given point: Currency, doubles and Bcd text. Integers and
    // dates never contain one that would be replaced.
    auto withPoint = [decimalPoint](QString text) {
        if (decimalPoint != QLatin1Char('.'))
            text.replace(QLatin1Char('.'), decimalPoint);
        return text;
    };
    if (isCurrency(value))
        return withPoint(currencyText(value.value<pavilo::Currency>()));
    switch (value.typeId()) {
    case QMetaType::QString:
        // Text in a Bcd field is already canonical decimal, so only its point changes; in any
        // other field, text is returned as it is.
        return (type == FieldType::Bcd || type == FieldType::FmtBcd) ? withPoint(value.toString())
                                                                     : value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return withPoint(doubleToDecimalText(value.toDouble()));
    case QMetaType::Bool:
        // Booleans read "True"/"False", which convert accepts back because it compares in lower
        // case.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        // A date-time at exactly midnight shows only its date, which parseDateTime reads back as
        // midnight.
        return dt.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + timeText(dt.time());
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    // A null sorts before any value, and two nulls are equal.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    // Index orders compare these two most: straight from the held values, no conversion.
    if (a.typeId() == b.typeId()) {
        // This path reads the held int and QString in place, with no QVariant conversion.
        if (a.typeId() == QMetaType::Int &&
            (type == FieldType::SmallInt || type == FieldType::Integer ||
             type == FieldType::LargeInt))
            return cmp(*static_cast<const int*>(a.constData()),
                       *static_cast<const int*>(b.constData()));
        if (a.typeId() == QMetaType::QString &&
            (type == FieldType::String || type == FieldType::Memo))
            return compareText(*static_cast<const QString*>(a.constData()),
                               *static_cast<const QString*>(b.constData()), caseInsensitive);
    }
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return compareText(a.toString(), b.toString(), caseInsensitive);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Different integer types held in one field are compared through qlonglong.
        return cmp(a.toLongLong(), b.toLongLong());
    case FieldType::Boolean:
        return cmp(a.toBool(), b.toBool());
    case FieldType::Float:
        return cmp(a.toDouble(), b.toDouble());
    case FieldType::Currency:
        if (isCurrency(a) && isCurrency(b))
            return cmp(a.value<pavilo::Currency>(), b.value<pavilo::Currency>());
        // When only one side is a Currency, both are compared as decimal text, so 12.5 as Currency
        // equals the text "12.50".
        return compareDecimalText(numericText(a), numericText(b));
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return compareDecimalText(numericText(a), numericText(b));
    case FieldType::Date:
        return cmp(a.toDate(), b.toDate());
    case FieldType::Time:
        return cmp(a.toTime(), b.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        // Date and time are compared separately, so only the stored calendar date and time of day
        // matter.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        const int d = cmp(x.date(), y.date());
        return d != 0 ? d : cmp(x.time(), y.time());
    }
    case FieldType::Blob: {
        const int r = a.toByteArray().compare(b.toByteArray());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case FieldType::Unknown:
        break;
    }
    // Unknown fields, and any value the switch left unhandled, compare as text.
    return compareText(a.toString(), b.toString(), caseInsensitive);
}

bool equal(const QVariant& a, const QVariant& b, FieldType type) {
    // Always case-sensitive, so for String fields "A" and "a" are not equal even where an index
    // ignores case.
    return compare(a, b, type, false) == 0;
}

namespace {

// Adds one unit in the last place of a digit string; returns true on a carry out.
bool incrementDigits(QString& digits) {
    // Works from the last digit with a carry: "129" becomes "130" and returns false, while "99"
    // becomes "00" and returns true.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

// Only '0' counts toward minIntDigits: '#' before the point is optional. After the point, '0' is a
// required decimal and '#' an optional one.
struct Picture {
    QString prefix;
    QString suffix;
    int minIntDigits = 0;
    int requiredDecimals = 0;
    int optionalDecimals = 0;
    bool hasPoint = false;
    bool grouping = false;
};

Picture parsePicture(const QString& section) {
    Picture p;
    bool inNumber = false;
    bool afterNumber = false;
    bool afterPoint = false;
    QChar quote;
    // Text before the first placeholder becomes prefix and text after the number becomes suffix.
    // Once the number has ended, later placeholders are literal suffix.
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterNumber || inNumber ? p.suffix : p.prefix).append(c);
            continue;
        }
        // The quote character itself is not output; everything up to the matching quote is
        // literal.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            if (inNumber)
                afterNumber = true;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#') ||
                                 c == QLatin1Char('.') || c == QLatin1Char(',');
        // Tracing "#,##0.00' kr'" gives grouping, minIntDigits 1, requiredDecimals 2 and suffix "
        // kr".
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == QLatin1Char('.')) {
                p.hasPoint = true;
                afterPoint = true;
            } else if (c == QLatin1Char(',')) {
                p.grouping = true;
            } else if (afterPoint) {
                (c == QLatin1Char('0') ? p.requiredDecimals : p.optionalDecimals)++;
            } else if (c == QLatin1Char('0')) {
                ++p.minIntDigits;
            }
        } else {
            if (inNumber)
                afterNumber = true;
            (afterNumber ? p.suffix : p.prefix).append(c);
        }
    }
    return p;
}

} // namespace

int pictureDecimals(const QString& picture) {
    // Only the positive (first) section counts: "0.00##;(0.00)" gives 4.
    const Picture p = parsePicture(picture.section(QLatin1Char(';'), 0, 0));
    return p.requiredDecimals + p.optionalDecimals;
}

void roundDecimalDigits(QString& intDigits, QString& fracDigits, int decimals, Rounding rounding) {
    // Digits already within the limit need no rounding and are not padded here.
    if (fracDigits.size() <= decimals)
        return;
    const QChar first = fracDigits.at(decimals);
    // Under any Rounding other than HalfToEven, a first dropped digit of 5 or more rounds up.
    bool roundUp = first >= QLatin1Char('5');
    if (rounding == Rounding::HalfToEven && first == QLatin1Char('5') &&
        std::all_of(fracDigits.begin() + decimals + 1, fracDigits.end(),
                    [](QChar c) { return c == QLatin1Char('0'); })) {
        // An exact half: up only when the last digit kept is odd.
        const QString kept = intDigits + fracDigits.left(decimals);
        // For 2.345 at 2 decimals under HalfToEven, the kept digits are "234"; 4 is even, so the
        // result is 2.34 where the other rounding gives 2.35.
        roundUp = !kept.isEmpty() && (kept.back().digitValue() % 2) != 0;
    }
    fracDigits.truncate(decimals);
    if (roundUp) {
        // The carry runs across the decimal point. "9.99" at 1 decimal joins "99", which becomes
        // "00" with a carry, giving "100", so the integer part is "10" and the fraction "0".
        QString all = intDigits + fracDigits;
        if (incrementDigits(all))
            all.prepend(QLatin1Char('1'));
        intDigits = all.left(all.size() - decimals);
        fracDigits = all.right(decimals);
    }
}

namespace {

// Whether the digits of an unsigned decimal number ("0.004") round to 0 at `decimals`.
bool roundsToZero(const QString& number, int decimals, Rounding rounding) {
    QString whole = number.section(QLatin1Char('.'), 0, 0);
    QString fraction = number.section(QLatin1Char('.'), 1);
    roundDecimalDigits(whole, fraction, decimals, rounding);
    const QString digits = whole + fraction;
    // The number is zero when every digit left after rounding is 0.
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

QString formatFloat(const QString& picture, const QString& decimalText, QChar decimalPoint,
                    QChar thousandsSeparator, Rounding rounding) {
    // Text that is not a decimal is shown unchanged; no picture is applied to it.
    QString number = normalizeDecimal(decimalText);
    if (number.isEmpty())
        return decimalText;
    // Sections are positive;negative;zero. A missing or empty negative or zero section falls back
    // to the first.
    const QStringList sections = picture.split(QLatin1Char(';'));
    bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        number.remove(0, 1);
    // A number that rounds to 0 at the first section's decimals is no negative number: it
    // takes neither a sign nor the negative section.
    if (negative && roundsToZero(number, pictureDecimals(picture), rounding))
        negative = false;
    QString section = sections.value(0);
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        negative = false; // the section carries its own sign
    }
    // The zero section applies only to an exact 0, not to a value that merely rounds to zero.
    if (number == QLatin1String("0") && sections.size() > 2 && !sections[2].isEmpty())
        section = sections[2];
    // An empty section leaves the canonical text, with its sign, and no formatting.
    if (section.isEmpty())
        return (negative ? QStringLiteral("-") : QString()) + number;
    const Picture p = parsePicture(section);

    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString intDigits = point < 0 ? number : number.left(point);
    QString fracDigits = point < 0 ? QString() : number.mid(point + 1);
    roundDecimalDigits(intDigits, fracDigits, p.requiredDecimals + p.optionalDecimals, rounding);
    // Optional decimals drop their trailing zeros but never go below the required count; "0.00##"
    // shows 1.5 as "1.50".
    while (fracDigits.size() > p.requiredDecimals && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    while (fracDigits.size() < p.requiredDecimals)
        fracDigits.append(QLatin1Char('0'));
    // A lone zero integer part is cleared, so "#.00" shows 0.5 as ".50". A '0' before the point
    // restores it below.
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    while (intDigits.size() < p.minIntDigits)
        intDigits.prepend(QLatin1Char('0'));
    if (p.grouping) {
        // For example, "1234567" becomes "1,234,567" when the separator is ",".
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, thousandsSeparator);
    }
    QString result = intDigits;
    if (!fracDigits.isEmpty())
        result += decimalPoint + fracDigits;
    // The sign check looks at the finished digits, so a negative value that rounds to all zeros
    // under the negative section's decimals still shows no "-0".
    const bool isZero = !std::any_of(result.begin(), result.end(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    if (negative && !isZero)
        result.prepend(QLatin1Char('-'));
    // "(#,##0.00)" as the negative section turns "-1234.5" into "(1,234.50)" with "," and ".",
    // because that section supplies its own sign.
    return p.prefix + result + p.suffix;
}

} // namespace pavilo::data::values
