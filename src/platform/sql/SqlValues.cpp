#include "platform/sql/SqlValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace pavilo::sql {

namespace {

[[noreturn]] void badValue(const QString& field, const QVariant& value, const char* type) {
    throw SqlError(QStringLiteral("Value \"%1\" is not a valid %2 for field '%3'")
                       .arg(value.toString(), QLatin1String(type), field));
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloatingNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// A double read from an engine that keeps decimals as binary floating point (SQLite):
// its shortest text is the decimal that was stored.
QString shortestText(double d) {
    return QString::number(d, 'g', 15);
}

// The text of a double with six decimals, as QString::number(d, 'f', 6) gives it. The two
// round alike but for a value exactly halfway between two sixth decimals (then one rounds up
// and the other to even); such a value has seven decimals ending in 125, 375, 625 or 875, so
// its ten-thousandths, to which the text is rounded next, come out alike either way.
QString sixDecimals(double d) {
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 6);
    if (error != std::errc())
        return QString::number(d, 'f', 6);
    return QString::fromLatin1(text, end - text);
}

std::optional<Currency> currencyFrom(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (isWholeNumber(v)) {
        // A whole number beyond the money range is none, never a wrapped-around amount.
        const qlonglong whole = v.toLongLong();
        if (whole > INT64_MAX / Currency::Scale || whole < INT64_MIN / Currency::Scale)
            return std::nullopt;
        return Currency::fromRaw(whole * Currency::Scale);
    }
    if (isFloatingNumber(v))
        return Currency::fromString(sixDecimals(v.toDouble()));
    const QString text = v.toString().trimmed();
    if (auto c = Currency::fromString(text))
        return c;
    bool ok = false;
    const double d = text.toDouble(&ok); // exponent form ("1e-05") from a floating column
    if (ok)
        return Currency::fromString(QString::number(d, 'f', 6));
    return std::nullopt;
}

constexpr int SqliteExactDigits = 15;

// The digits of the amount from its first non-zero digit to its last non-zero one.
int significantDigits(Currency c) {
    std::uint64_t magnitude =
        c.raw() < 0 ? 0 - static_cast<std::uint64_t>(c.raw()) : static_cast<std::uint64_t>(c.raw());
    if (magnitude == 0)
        return 0;
    while (magnitude % 10 == 0)
        magnitude /= 10;
    int digits = 0;
    for (; magnitude != 0; magnitude /= 10)
        ++digits;
    return digits;
}

QString normalizedText(Currency c) {
    QString text = c.toString();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<QString> decimalFrom(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    if (isWholeNumber(v))
        return QString::number(v.toLongLong());
    if (isFloatingNumber(v))
        return shortestText(v.toDouble());
    QString text = v.toString().trimmed();
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        text = QString::number(d, 'f', 15);
        while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    static const QRegularExpression decimal(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return text;
}

QDate dateFrom(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

QTime timeFrom(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    QString text = v.toString().trimmed();
    if (const qsizetype sep = text.indexOf(QLatin1Char('T')); sep >= 0)
        text = text.mid(sep + 1);
    else if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text = text.mid(11);
    return QTime::fromString(text, Qt::ISODateWithMs);
}

// The number the `count` digits at `from` make; -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype from, int count) {
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// "yyyy-MM-dd hh:mm:ss" with ".zzz" or without (a "T" may stand for the blank), the form
// SQLite keeps stamps in, read without the general parsers; none for any other text and for a
// date or time that is not valid, which the general parsers then read as they read it.
std::optional<QDateTime> plainStamp(QStringView text) {
    if (text.size() != 19 && text.size() != 23)
        return std::nullopt;
    const auto at = [&text](qsizetype i, char16_t c) { return text[i].unicode() == c; };
    if (!at(4, u'-') || !at(7, u'-') || !(at(10, u' ') || at(10, u'T')) || !at(13, u':') ||
        !at(16, u':') || (text.size() == 23 && !at(19, u'.')))
        return std::nullopt;
    const int parts[] = {digitsAt(text, 0, 4),
                         digitsAt(text, 5, 2),
                         digitsAt(text, 8, 2),
                         digitsAt(text, 11, 2),
                         digitsAt(text, 14, 2),
                         digitsAt(text, 17, 2),
                         text.size() == 23 ? digitsAt(text, 20, 3) : 0};
    for (const int part : parts) {
        if (part < 0)
            return std::nullopt;
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5], parts[6]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QDateTime dateTimeFrom(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Wall-clock values: the same date and time, whatever zone the driver attached.
        return QDateTime(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString text = v.toString().trimmed();
    if (const std::optional<QDateTime> stamp = plainStamp(text))
        return *stamp;
    const QDate date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0));
    if (text.size() < 11 || (text.at(10) != QLatin1Char(' ') && text.at(10) != QLatin1Char('T')))
        return QDateTime();
    // Date and time apart: one conversion to local time per value, not two.
    const QTime time = QTime::fromString(QStringView(text).mid(11), Qt::ISODateWithMs);
    if (date.isValid() && time.isValid())
        return QDateTime(date, time);
    // A stamp with a zone suffix: its wall-clock date and time, whatever the zone.
    QString iso = text;
    iso[10] = QLatin1Char('T');
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return dt.isValid() ? QDateTime(dt.date(), dt.time()) : QDateTime();
}

QMetaType metaTypeFor(Engine engine, ColumnType type) {
    switch (type) {
    case ColumnType::String:
    case ColumnType::Memo:
    case ColumnType::Currency:
    case ColumnType::Bcd:
        return QMetaType(QMetaType::QString);
    case ColumnType::SmallInt:
    case ColumnType::Integer:
        return QMetaType(QMetaType::Int);
    case ColumnType::LargeInt:
        return QMetaType(QMetaType::LongLong);
    case ColumnType::Float:
        return QMetaType(QMetaType::Double);
    case ColumnType::Date:
        return engine == Engine::Sqlite ? QMetaType(QMetaType::QString)
                                        : QMetaType(QMetaType::QDate);
    case ColumnType::Time:
        return engine == Engine::Sqlite ? QMetaType(QMetaType::QString)
                                        : QMetaType(QMetaType::QTime);
    case ColumnType::DateTime:
        return engine == Engine::Sqlite ? QMetaType(QMetaType::QString)
                                        : QMetaType(QMetaType::QDateTime);
    case ColumnType::Blob:
        return QMetaType(QMetaType::QByteArray);
    }
    return QMetaType(QMetaType::QString);
}

} // namespace

QString decimalText(const QString& text, int scale) {
    if (scale <= 0)
        return text;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = dot < 0 ? 0 : text.size() - dot - 1;
    if (decimals >= scale)
        return text;
    QString out = text;
    if (dot < 0)
        out.append(QLatin1Char('.'));
    out.append(QString(scale - decimals, QLatin1Char('0')));
    return out;
}

QVariant bindValue(Engine engine, ColumnType type, const QVariant& value, const QString& field) {
    if (isNull(value))
        return QVariant(metaTypeFor(engine, type));
    switch (type) {
    case ColumnType::String:
    case ColumnType::Memo:
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case ColumnType::SmallInt:
    case ColumnType::Integer: {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok)
            badValue(field, value, "integer");
        return n;
    }
    case ColumnType::LargeInt: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            badValue(field, value, "integer");
        return n;
    }
    case ColumnType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            badValue(field, value, "number");
        return d;
    }
    case ColumnType::Currency: {
        const auto c = currencyFrom(value);
        if (!c)
            badValue(field, value, "currency value");
        // SQLite keeps decimals as binary floating point: past 15 significant digits the
        // stored amount would not be the one written, so it is refused, never rounded.
        if (engine == Engine::Sqlite && significantDigits(*c) > SqliteExactDigits)
            throw SqlError(QStringLiteral("Value \"%1\" is not a valid currency value for field "
                                          "'%2': the store keeps %3 significant digits")
                               .arg(normalizedText(*c), field, QString::number(SqliteExactDigits)));
        return c->toString();
    }
    case ColumnType::Bcd: {
        const auto d = decimalFrom(value);
        if (!d)
            badValue(field, value, "decimal number");
        return *d;
    }
    case ColumnType::Date: {
        const QDate d = dateFrom(value);
        if (!d.isValid())
            badValue(field, value, "date");
        if (engine == Engine::Sqlite)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case ColumnType::Time: {
        const QTime t = timeFrom(value);
        if (!t.isValid())
            badValue(field, value, "time");
        if (engine == Engine::Sqlite)
            return t.toString(QStringLiteral("HH:mm:ss.zzz"));
        return t;
    }
    case ColumnType::DateTime: {
        const QDateTime dt = dateTimeFrom(value);
        if (!dt.isValid())
            badValue(field, value, "date and time");
        if (engine == Engine::Sqlite)
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return dt;
    }
    case ColumnType::Blob:
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    }
    return value;
}

QVariant readValue(const ColumnInfo& column, const QVariant& raw) {
    if (isNull(raw))
        return QVariant();
    switch (column.type) {
    case ColumnType::String:
    case ColumnType::Memo:
        if (raw.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(raw.toByteArray());
        return raw.toString();
    case ColumnType::SmallInt:
    case ColumnType::Integer:
        return raw.toInt();
    case ColumnType::LargeInt:
        return raw.toLongLong();
    case ColumnType::Float:
        return raw.toDouble();
    // A stored amount that is no currency value is said so, never read as a blank.
    case ColumnType::Currency: {
        const auto c = currencyFrom(raw);
        if (!c)
            badValue(column.name, raw, "currency value");
        return QVariant::fromValue(*c);
    }
    case ColumnType::Bcd: {
        const auto d = decimalFrom(raw);
        if (!d)
            badValue(column.name, raw, "decimal number");
        return QVariant(decimalText(*d, column.scale));
    }
    case ColumnType::Date:
        return dateFrom(raw);
    case ColumnType::Time:
        return timeFrom(raw);
    case ColumnType::DateTime:
        return dateTimeFrom(raw);
    case ColumnType::Blob:
        if (raw.typeId() == QMetaType::QString)
            return raw.toString().toUtf8();
        return raw.toByteArray();
    }
    return raw;
}

} // namespace pavilo::sql
