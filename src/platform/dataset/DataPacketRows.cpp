/*
 * Turns each value's text into a typed QVariant, checks row states and builds the packet for both
 * readers. A reader calls fieldsRead() once the fields are known. For each row it then calls
 * newRow(), valueComing(), valueOf() and store(), then addRow(), and calls finish() at the end. A
 * row of state 1 is held in pendingOriginal_ until the next row, which must have state 8, takes
 * its values as its original. Each step charges the MemoryBudget, and short texts are shared
 * through TextPool.
 */
#include "platform/dataset/DataPacketRows.h"

#include "platform/core/Currency.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace pavilo::data::packet {
namespace {

// Reads "dddd" digits at `pos`; -1 when they are not all digits.
int digits(QStringView s, qsizetype pos, int count) {
    // A run past the end is refused like a non-digit, so callers can test every part once for a
    // negative result.
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Example: "0731" read as 4 digits gives 0, 7, 73, then 731.
        value = value * 10 + (c - u'0');
    }
    return value;
}

QDate parsePacketDate(QStringView s) {
    // Only the eight-digit "yyyyMMdd" form is read; QDate rejects a month or day out of range,
    // such as month 13, as invalid.
    if (s.size() != 8)
        return QDate();
    const int y = digits(s, 0, 4);
    const int m = digits(s, 4, 2);
    const int d = digits(s, 6, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d);
}

// "hh:mm:ss" with an optional "zzz" (milliseconds) or ".zzz".
QTime parsePacketTime(QStringView s) {
    if (s.size() < 8 || s[2] != u':' || s[5] != u':')
        return QTime();
    const int h = digits(s, 0, 2);
    const int m = digits(s, 3, 2);
    const int sec = digits(s, 6, 2);
    // Seconds with no fraction keep 0 ms.
    int ms = 0;
    QStringView rest = s.mid(8);
    if (!rest.isEmpty() && rest[0] == u'.')
        rest = rest.mid(1);
    if (!rest.isEmpty()) {
        if (rest.size() > 3)
            return QTime();
        // The fraction is scaled to milliseconds: ".5" reads 5 and becomes 500, and "07" reads 7
        // and becomes 70.
        ms = digits(rest, 0, static_cast<int>(rest.size()));
        for (qsizetype i = rest.size(); i < 3; ++i)
            ms *= 10;
    }
    // Any part that digits() refused comes back as -1, and all of them are checked here together.
    if (h < 0 || m < 0 || sec < 0 || ms < 0)
        return QTime();
    return QTime(h, m, sec, ms);
}

} // namespace

void TextPool::share(QVariant& value) {
    constexpr qsizetype LongestShared = 64;
    constexpr qsizetype MostTexts = 4096;
    // Texts over 64 characters pass untouched. Once 4096 texts are kept, texts already seen are
    // still shared, but no new ones are added.
    if (value.typeId() != QMetaType::QString)
        return;
    QString& text = *static_cast<QString*>(value.data());
    if (text.isEmpty() || text.size() > LongestShared)
        return;
    // Assigning the pooled copy makes this value use the pool's memory, and its own copy is
    // released.
    if (const auto found = seen_.constFind(text); found != seen_.constEnd())
        text = *found;
    else if (seen_.size() < MostTexts)
        seen_.insert(text);
}

void PacketRows::fieldsRead() {
    budget_.fieldsRead(packet_.fields.count());
    types_.clear();
    for (const FieldDef& def : packet_.fields)
        types_.push_back(def.dataType);
    // Rows can only be made after this, because the arena is sized by the column count.
    arena_.emplace(types_.size());
}

QVariant PacketRows::valueOf(const FieldDef& def, QStringView text) const {
    bool ok = true;
    switch (def.dataType) {
    case FieldType::String:
    case FieldType::Memo:
        return text.toString();
    case FieldType::SmallInt: {
        const int v = text.toInt(&ok);
        // A number that parses as an int but lies outside the 16-bit range, such as "40000", is
        // refused.
        if (!ok || v < -32768 || v > 32767)
            badValue(def, text);
        return v;
    }
    case FieldType::Integer: {
        const int v = text.toInt(&ok);
        if (!ok)
            badValue(def, text);
        return v;
    }
    case FieldType::LargeInt: {
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            badValue(def, text);
        return v;
    }
    case FieldType::Boolean:
        // Case is ignored for the words only; "1" and "0" are also taken.
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text == u"1")
            return true;
        if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text == u"0")
            return false;
        // badValue never returns, so this case does not run on into Float.
        badValue(def, text);
    case FieldType::Float: {
        const double v = text.toDouble(&ok);
        if (!ok)
            badValue(def, text);
        return v;
    }
    case FieldType::Currency: {
        // The currency's own text form is tried first, and a plain number is used only when that
        // fails.
        auto c = pavilo::Currency::fromString(text.toString());
        if (!c) {
            const double d = text.toDouble(&ok);
            constexpr double largestMoney = 922337203685477.0;
            if (!ok || !std::isfinite(d) || std::fabs(d) > largestMoney)
                badValue(def, text);
            c = pavilo::Currency::fromDouble(d);
        }
        return QVariant::fromValue(*c);
    }
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
        const QString v = values::normalizeDecimal(text);
        if (v.isEmpty())
            badValue(def, text);
        return v;
    }
    case FieldType::Date: {
        const QDate d = parsePacketDate(text);
        if (!d.isValid())
            badValue(def, text);
        return d;
    }
    case FieldType::Time: {
        const QTime t = parsePacketTime(text);
        if (!t.isValid())
            badValue(def, text);
        return t;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        // Without 'T' the whole text is the date and the time is midnight; with it, the parts
        // either side are read separately.
        const qsizetype sep = text.indexOf(u'T');
        const QDate d = parsePacketDate(sep < 0 ? text : text.left(sep));
        const QTime t = sep < 0 ? QTime(0, 0) : parsePacketTime(text.mid(sep + 1));
        if (!d.isValid() || !t.isValid())
            badValue(def, text);
        return QDateTime(d, t);
    }
    case FieldType::Blob: {
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            badValue(def, text);
        return *decoded;
    }
    case FieldType::Unknown:
        break;
    }
    badValue(def, text);
}

void PacketRows::badValue(const FieldDef& def, QStringView text) const {
    // The message quotes at most 40 characters of the text.
    throw ContentProblem{QStringLiteral("row %1: \"%2\" is not a valid value for field '%3' (%4)")
                             .arg(QString::number(rowNumber_), text.left(40), def.name,
                                  fieldTypeName(def.dataType))};
}

int PacketRows::rowStateOf(QStringView text) const {
    bool ok = false;
    const int state = text.toInt(&ok);
    if (!ok)
        throw ContentProblem{QStringLiteral("row %1: RowState \"%2\" is not a number")
                                 .arg(QString::number(rowNumber_), text)};
    return state;
}

void PacketRows::addRow(DataRowPtr row, int rowState) {
    // Any row other than state 8 that follows a held original breaks the pairing.
    if (pendingOriginal_ && rowState != 8)
        throw ContentProblem{
            QStringLiteral("row %1: the original of a modified row is not followed by its "
                           "new values")
                .arg(rowNumber_)};
    switch (rowState) {
    case 0:
        row->status = RowStatus::Unmodified;
        break;
    case 4:
        row->status = RowStatus::Inserted;
        row->changeSeq = ++seq_;
        break;
    // The row is not added; only its values survive, as the next row's original, and their
    // separate list is charged now.
    case 1:
        // Its values move into a list of their own once the new values follow.
        budget_.charge(originalValuesMemory(packet_.fields.count()));
        pendingOriginal_ = std::move(row);
        return;
    case 8:
        if (!pendingOriginal_)
            throw ContentProblem{
                QStringLiteral("row %1: modified values without the original row").arg(rowNumber_)};
        row->status = RowStatus::Modified;
        // The held row's values are moved out, and that row is then dropped.
        row->original = pendingOriginal_->values.take();
        // Each inserted, modified or deleted row gets the next number, in file order.
        row->changeSeq = ++seq_;
        pendingOriginal_.reset();
        break;
    case 2:
        row->status = RowStatus::Deleted;
        row->changeSeq = ++seq_;
        // Deleted rows go to their own list and never into rows.
        packet_.deleted.push_back(std::move(row));
        return;
    default:
        throw ContentProblem{
            QStringLiteral("row %1: unknown RowState %2").arg(rowNumber_).arg(rowState)};
    }
    packet_.rows.push_back(std::move(row));
}

DataPacket PacketRows::finish() {
    // The budget is checked before the dangling-original check, so running out of memory is
    // reported first.
    budget_.check();
    if (pendingOriginal_)
        throw ContentProblem{QStringLiteral("the original of a modified row has no new values")};
    return std::move(packet_);
}

} // namespace pavilo::data::packet
