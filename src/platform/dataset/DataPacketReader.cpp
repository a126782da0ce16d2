#include "platform/core/Currency.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>

namespace pavilo::data {
namespace {

// Reads "dddd" digits at `pos`; -1 when they are not all digits.
int digits(QStringView s, qsizetype pos, int count) {
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QDate parsePacketDate(QStringView s) {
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
    int ms = 0;
    QStringView rest = s.mid(8);
    if (!rest.isEmpty() && rest[0] == u'.')
        rest = rest.mid(1);
    if (!rest.isEmpty()) {
        if (rest.size() > 3)
            return QTime();
        ms = digits(rest, 0, static_cast<int>(rest.size()));
        for (qsizetype i = rest.size(); i < 3; ++i)
            ms *= 10;
    }
    if (h < 0 || m < 0 || sec < 0 || ms < 0)
        return QTime();
    return QTime(h, m, sec, ms);
}

class Reader {
public:
    Reader(const QByteArray& bytes, const QString& source) : xml_(bytes), source_(source) {}

    DataPacket read() {
        if (!xml_.readNextStartElement()) {
            if (xml_.hasError() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                failXml();
            fail(QStringLiteral("the file is empty or holds no data packet"));
        }
        if (xml_.name() != u"DATAPACKET")
            fail(QStringLiteral("the first element is <%1>, not <DATAPACKET>").arg(xml_.name()));
        bool haveMetadata = false;
        bool haveRows = false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"METADATA") {
                readMetadata();
                haveMetadata = true;
            } else if (xml_.name() == u"ROWDATA") {
                if (!haveMetadata)
                    fail(QStringLiteral("<ROWDATA> comes before <METADATA>"));
                readRows();
                haveRows = true;
            } else {
                fail(QStringLiteral("unexpected element <%1> in <DATAPACKET>").arg(xml_.name()));
            }
        }
        if (xml_.hasError())
            failXml();
        if (!haveMetadata)
            fail(QStringLiteral("the data packet has no <METADATA>"));
        if (!haveRows)
            fail(QStringLiteral("the data packet has no <ROWDATA>"));
        // Nothing but white space and comments may follow the packet.
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement())
                fail(QStringLiteral("unexpected element <%1> after the data packet")
                         .arg(xml_.name()));
        }
        if (xml_.hasError())
            failXml();
        if (pendingOriginal_)
            fail(QStringLiteral("the original of a modified row has no new values"));
        return std::move(packet_);
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw DataPacketError(
            QStringLiteral("Cannot read data file \"%1\": %2 (line %3, column %4)")
                .arg(source_, what)
                .arg(xml_.lineNumber())
                .arg(xml_.columnNumber()));
    }

    [[noreturn]] void failXml() const {
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            fail(QStringLiteral("the file ends too early (it may be truncated)"));
        fail(QStringLiteral("the file is not well-formed XML: %1").arg(xml_.errorString()));
    }

    void readMetadata() {
        bool haveFields = false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"FIELDS") {
                readFields();
                haveFields = true;
            } else {
                xml_.skipCurrentElement(); // PARAMS and anything else carry nothing we use
            }
        }
        if (xml_.hasError())
            failXml();
        if (!haveFields)
            fail(QStringLiteral("<METADATA> has no <FIELDS>"));
        names_.clear();
        for (const FieldDef& def : packet_.fields)
            names_.push_back(def.name);
    }

    int intAttribute(const QXmlStreamAttributes& attrs, QLatin1String name, int fallback) {
        const QStringView text = attrs.value(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("attribute %1=\"%2\" is not a size").arg(name, text));
        return v;
    }

    void readFields() {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"FIELD")
                fail(QStringLiteral("unexpected element <%1> in <FIELDS>").arg(xml_.name()));
            const QXmlStreamAttributes attrs = xml_.attributes();
            const QString name = attrs.value(QLatin1String("attrname")).toString();
            const QStringView type = attrs.value(QLatin1String("fieldtype"));
            if (name.isEmpty())
                fail(QStringLiteral("a <FIELD> has no attrname"));
            if (type.isEmpty())
                fail(QStringLiteral("field '%1' has no fieldtype").arg(name));
            const FieldType kind = packet::kindOf(type, attrs.value(QLatin1String("SUBTYPE")));
            if (kind == FieldType::Unknown)
                fail(QStringLiteral("field '%1' has the unsupported fieldtype \"%2\"")
                         .arg(name, type));
            if (packet_.fields.indexOf(name) >= 0)
                fail(QStringLiteral("field '%1' is defined twice").arg(name));
            FieldDef& def = packet_.fields.add(name, kind);
            if (kind == FieldType::String) {
                def.size = intAttribute(attrs, QLatin1String("WIDTH"), 0);
                if (type == u"string.uni")
                    def.size /= 2; // counted in bytes of two-byte characters
            } else if (kind == FieldType::Bcd || kind == FieldType::FmtBcd) {
                def.size = intAttribute(attrs, QLatin1String("DECIMALS"), 0);
                def.precision = intAttribute(attrs, QLatin1String("WIDTH"), 0);
            }
            const QStringView required = attrs.value(QLatin1String("required"));
            def.required = required.compare(u"true", Qt::CaseInsensitive) == 0;
            xml_.skipCurrentElement();
        }
        if (xml_.hasError())
            failXml();
    }

    int columnOf(QStringView name, int guess) const {
        if (guess < static_cast<int>(names_.size()) && names_[static_cast<size_t>(guess)] == name)
            return guess;
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name)
                return static_cast<int>(i);
        }
        for (size_t i = 0; i < names_.size(); ++i) {
            if (QStringView(names_[i]).compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

    [[noreturn]] void badValue(const FieldDef& def, QStringView text) const {
        fail(QStringLiteral("row %1: \"%2\" is not a valid value for field '%3' (%4)")
                 .arg(rowNumber_)
                 .arg(text.left(40))
                 .arg(def.name, fieldTypeName(def.dataType)));
    }

    QVariant value(const FieldDef& def, QStringView text) const {
        bool ok = true;
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo:
            return text.toString();
        case FieldType::SmallInt: {
            const int v = text.toInt(&ok);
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
            if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text == u"1")
                return true;
            if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text == u"0")
                return false;
            badValue(def, text);
        case FieldType::Float: {
            const double v = text.toDouble(&ok);
            if (!ok)
                badValue(def, text);
            return v;
        }
        case FieldType::Currency: {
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

    void readRows() {
        const int width = packet_.fields.count();
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"ROW")
                fail(QStringLiteral("unexpected element <%1> in <ROWDATA>").arg(xml_.name()));
            ++rowNumber_;
            auto row = std::make_unique<DataRow>();
            row->values.resize(static_cast<size_t>(width));
            int rowState = 0;
            const QXmlStreamAttributes attrs = xml_.attributes();
            int guess = 0;
            for (const QXmlStreamAttribute& a : attrs) {
                const QStringView name = a.name();
                if (name == u"RowState") {
                    bool ok = false;
                    rowState = a.value().toInt(&ok);
                    if (!ok)
                        fail(QStringLiteral("row %1: RowState \"%2\" is not a number")
                                 .arg(rowNumber_)
                                 .arg(a.value()));
                    continue;
                }
                const int column = columnOf(name, guess);
                if (column < 0)
                    fail(QStringLiteral("row %1: attribute '%2' names no field of the packet")
                             .arg(rowNumber_)
                             .arg(name));
                guess = column + 1;
                row->values[static_cast<size_t>(column)] = value(packet_.fields[column], a.value());
            }
            xml_.skipCurrentElement();
            addRow(std::move(row), rowState);
        }
        if (xml_.hasError())
            failXml();
    }

    void addRow(DataRowPtr row, int rowState) {
        if (pendingOriginal_ && rowState != 8)
            fail(QStringLiteral("row %1: the original of a modified row is not followed by its "
                                "new values")
                     .arg(rowNumber_));
        switch (rowState) {
        case 0:
            row->status = RowStatus::Unmodified;
            break;
        case 4:
            row->status = RowStatus::Inserted;
            row->changeSeq = ++seq_;
            break;
        case 1:
            pendingOriginal_ = std::move(row);
            return;
        case 8:
            if (!pendingOriginal_)
                fail(QStringLiteral("row %1: modified values without the original row")
                         .arg(rowNumber_));
            row->status = RowStatus::Modified;
            row->original = std::move(pendingOriginal_->values);
            row->changeSeq = ++seq_;
            pendingOriginal_.reset();
            break;
        case 2:
            row->status = RowStatus::Deleted;
            row->changeSeq = ++seq_;
            packet_.deleted.push_back(std::move(row));
            return;
        default:
            fail(QStringLiteral("row %1: unknown RowState %2").arg(rowNumber_).arg(rowState));
        }
        packet_.rows.push_back(std::move(row));
    }

    QXmlStreamReader xml_;
    QString source_;
    DataPacket packet_;
    std::vector<QString> names_;
    int rowNumber_ = 0;
    quint64 seq_ = 0;
    DataRowPtr pendingOriginal_;
};

} // namespace

DataPacket parseDataPacket(const QByteArray& bytes, const QString& sourceName) {
    return Reader(bytes, sourceName).read();
}

QByteArray readDataPacketBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": the file does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DataPacketError(
            QStringLiteral("Cannot read data file \"%1\": %2").arg(path, file.errorString()));
    return bytes;
}

DataPacket readDataPacketFile(const QString& path) {
    return parseDataPacket(readDataPacketBytes(path), path);
}

} // namespace pavilo::data
