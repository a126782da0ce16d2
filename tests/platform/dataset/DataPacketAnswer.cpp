/*
 * Turns a data packet into text that tests can compare: one line per field definition, then one
 * per live row and one per deleted row. Each row line shows its status, change number, values and,
 * when present, original values. answerOf runs a packet read and returns that text or "refused: "
 * with the DataPacketError message, so accepted and refused reads compare alike.
 */
#include "DataPacketAnswer.h"

#include "platform/core/Currency.h"
#include "platform/dataset/DataSetError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <span>

namespace pavilo::data::packet {
namespace {

// Tags each value with its type name and writes it so that values which print alike stay distinct;
// an invalid variant is just "null".
QString describeValue(const QVariant& value) {
    if (!value.isValid())
        return QStringLiteral("null");
    const QString kind = QString::fromLatin1(value.metaType().name());
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null text shows as "(null)" and any other text in quotes, so null and empty texts
        // differ.
        return kind +
               (text.isNull() ? QStringLiteral("(null)") : QStringLiteral("\"%1\"").arg(text));
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        quint64 bits = 0;
        // A double is shown by its 64-bit pattern in 16 hex digits, so 0.0 and -0.0, and different
        // NaNs, are told apart.
        std::memcpy(&bits, &number, sizeof bits);
        return kind + QStringLiteral("(%1)").arg(bits, 16, 16, QLatin1Char('0'));
    }
    case QMetaType::QDate:
        return kind + QLatin1Char('(') + value.toDate().toString(Qt::ISODate) + QLatin1Char(')');
    case QMetaType::QTime:
        return kind + QLatin1Char('(') + value.toTime().toString(Qt::ISODateWithMs) +
               QLatin1Char(')');
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return kind + QLatin1Char('(') + moment.date().toString(Qt::ISODate) + QLatin1Char(' ') +
               moment.time().toString(Qt::ISODateWithMs) +
               QStringLiteral(" spec %1)").arg(int(moment.timeSpec()));
    }
    case QMetaType::QByteArray:
        return kind + QLatin1Char('(') + QString::fromLatin1(value.toByteArray().toHex()) +
               QLatin1Char(')');
    default:
        // A currency is shown by its raw integer, not by a formatted amount.
        if (value.userType() == qMetaTypeId<pavilo::Currency>())
            return kind + QStringLiteral("(%1)").arg(value.value<pavilo::Currency>().raw());
        return kind + QLatin1Char('(') + value.toString() + QLatin1Char(')');
    }
}

QString describeValues(std::span<const QVariant> values) {
    QStringList described;
    for (const QVariant& value : values)
        described << describeValue(value);
    return described.join(QStringLiteral(", "));
}

QString describeRow(const DataRow& row) {
    QString text = QStringLiteral("status %1 change %2: ").arg(int(row.status)).arg(row.changeSeq) +
                   describeValues(row.values.toVector());
    // Original values are listed only when the row holds any.
    if (!row.original.empty())
        text += QStringLiteral(" was ") + describeValues(row.original);
    return text;
}

} // namespace

QString describePacket(const DataPacket& packet) {
    QString text;
    for (const FieldDef& def : packet.fields)
        text += QStringLiteral("field \"%1\" %2 size %3 precision %4%5\n")
                    .arg(def.name)
                    .arg(int(def.dataType))
                    .arg(def.size)
                    .arg(def.precision)
                    .arg(def.required ? QStringLiteral(" required") : QString());
    for (const DataRowPtr& row : packet.rows)
        text += QStringLiteral("row ") + describeRow(*row) + QLatin1Char('\n');
    for (const DataRowPtr& row : packet.deleted)
        text += QStringLiteral("deleted ") + describeRow(*row) + QLatin1Char('\n');
    return text;
}

// Only DataPacketError is caught; any other exception passes to the caller.
QString answerOf(const std::function<DataPacket()>& read) {
    try {
        return describePacket(read());
    } catch (const DataPacketError& e) {
        return QStringLiteral("refused: ") + e.message();
    }
}

} // namespace pavilo::data::packet
