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
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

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

// Raised inside a reader on UTF-8 bytes when the rows are not in the plain form its row
// scanner takes; the bytes are then read again by the XML reader alone.
struct PlainRowsDeclined {};

// A file in UTF-8 for the plain-row scanner: the bytes after any byte-order mark.
struct Utf8File {
    QByteArrayView bytes;
};

class Reader {
public:
    Reader(const QByteArray& bytes, const QString& source) : xml_(bytes), source_(source) {}
    // Over UTF-8 bytes: the XML reader takes the part up to the rows' start (over the whole
    // file it would decode all of it), the plain-row scanner the rows, decoding each value
    // on its own.
    Reader(Utf8File file, const QString& source)
        : rowsAt_(rowsStart(file.bytes)), xml_(checkedUtf8(file.bytes.first(rowsAt_))),
          source_(source), utf8_(file.bytes), plainRows_(true) {}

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
                if (plainRows_) {
                    readPlainRows();
                    return finish();
                }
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
        return finish();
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
        utf8Names_.clear();
        for (const FieldDef& def : packet_.fields) {
            names_.push_back(def.name);
            utf8Names_.push_back(def.name.toUtf8());
        }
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

    // Where the rows begin: after the <ROWDATA> tag (at the end when there is none). The
    // XML reader takes the bytes before, the plain-row scanner those after.
    static qsizetype rowsStart(QByteArrayView bytes) {
        const qsizetype rows = bytes.indexOf("<ROWDATA");
        const qsizetype end = rows < 0 ? -1 : bytes.indexOf('>', rows);
        return end < 0 ? bytes.size() : end + 1;
    }

    // The scanner checks only the values and names it decodes; the rest is checked here.
    static QByteArray checkedUtf8(QByteArrayView bytes) {
        if (!bytes.isValidUtf8())
            throw PlainRowsDeclined();
        return bytes.toByteArray();
    }

    DataPacket finish() {
        if (pendingOriginal_)
            fail(QStringLiteral("the original of a modified row has no new values"));
        return std::move(packet_);
    }

    // One attribute of a row: the row state, or the value of the field it names.
    void takeAttribute(DataRow& row, int& rowState, int& guess, QStringView name,
                       QStringView text) {
        if (name == u"RowState") {
            rowState = rowStateOf(text);
            return;
        }
        const int column = columnOf(name, guess);
        if (column < 0)
            fail(QStringLiteral("row %1: attribute '%2' names no field of the packet")
                     .arg(rowNumber_)
                     .arg(name));
        guess = column + 1;
        row.values[static_cast<size_t>(column)] = value(packet_.fields[column], text);
    }

    int rowStateOf(QStringView text) const {
        bool ok = false;
        const int state = text.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("row %1: RowState \"%2\" is not a number")
                     .arg(rowNumber_)
                     .arg(text));
        return state;
    }

    DataRowPtr newRow() {
        ++rowNumber_;
        auto row = std::make_unique<DataRow>();
        row->values.resize(static_cast<size_t>(packet_.fields.count()));
        return row;
    }

    // The rows as this program writes them, read straight from the UTF-8 bytes: each
    // <ROW name="value" .../> with plain or entity-escaped values, then </ROWDATA> and
    // </DATAPACKET>. Anything else (comments, child elements, white space inside values,
    // which XML would turn into blanks) declines, and the XML reader reads the file instead.
    // Only the values are decoded, each on its own; the bytes between them are all ASCII.
    void readPlainRows() {
        PlainScan in{utf8_.data() + rowsAt_, utf8_.data() + utf8_.size()};
        std::vector<bool> given;
        for (;;) {
            in.skipBlanks();
            if (in.take("</ROWDATA>"))
                break;
            if (!in.take("<ROW") || !(in.atBlank() || in.at('/') || in.at('>')))
                throw PlainRowsDeclined();
            DataRowPtr row = newRow();
            given.assign(row->values.size() + 1, false);
            const size_t stateSlot = given.size() - 1;
            int rowState = 0;
            int guess = 0;
            for (;;) {
                const bool parted = in.skipBlanks(); // attributes are parted by white space
                if (in.take("/>") || in.take("></ROW>"))
                    break;
                const QByteArrayView name = in.name();
                if (!parted || name.isEmpty())
                    throw PlainRowsDeclined();
                const PlainValue raw = in.value();
                const int column =
                    name == "RowState" ? static_cast<int>(stateSlot) : columnOfUtf8(name, guess);
                if (column < 0 || given[static_cast<size_t>(column)])
                    throw PlainRowsDeclined(); // unknown or repeated: the XML reader says so
                given[static_cast<size_t>(column)] = true;
                if (static_cast<size_t>(column) == stateSlot) {
                    rowState = rowStateOf(asText(raw, textBuffer_));
                    continue;
                }
                guess = column + 1;
                row->values[static_cast<size_t>(column)] = recentValueOf(column, raw);
            }
            addRow(std::move(row), rowState);
        }
        in.skipBlanks();
        if (!in.take("</DATAPACKET>"))
            throw PlainRowsDeclined();
        in.skipBlanks();
        if (!in.atEnd())
            throw PlainRowsDeclined();
    }

    // The raw bytes of one attribute value, as found between its quotes.
    struct PlainValue {
        QByteArrayView bytes;
        bool escaped = false; // holds an entity or character reference
        bool ascii = true;
    };

    // Bytes by what the scanner does at them, looked up rather than compared one by one.
    using ByteClass = std::array<bool, 256>;
    static constexpr ByteClass classOf(bool (*test)(unsigned char)) {
        ByteClass classes{};
        for (int c = 0; c < 256; ++c)
            classes[static_cast<size_t>(c)] = test(static_cast<unsigned char>(c));
        return classes;
    }
    // Where a value's plain ASCII run stops: its closing quote, or a byte to look at closer.
    static bool needsALook(char c) {
        static constexpr ByteClass classes = classOf([](unsigned char b) {
            return b < 0x20 || b >= 0x80 || b == '<' || b == '&' || b == '"' || b == '\'';
        });
        return classes[static_cast<unsigned char>(c)];
    }
    static bool endsName(char c) {
        static constexpr ByteClass classes = classOf([](unsigned char b) {
            return b == '=' || b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '/' ||
                   b == '>' || b == '<';
        });
        return classes[static_cast<unsigned char>(c)];
    }

    // A cursor over the rows' bytes; every refusal declines.
    struct PlainScan {
        const char* pos;
        const char* end;

        bool atEnd() const { return pos == end; }
        bool at(char c) const { return pos != end && *pos == c; }
        bool atBlank() const { return pos != end && isBlank(*pos); }
        // Skips white space; whether there was any.
        bool skipBlanks() {
            const char* const from = pos;
            while (atBlank())
                ++pos;
            return pos != from;
        }
        template <size_t N> bool take(const char (&literal)[N]) {
            constexpr qsizetype size = N - 1;
            if (end - pos < size || std::memcmp(pos, literal, size) != 0)
                return false;
            pos += size;
            return true;
        }
        QByteArrayView name() {
            const char* const from = pos;
            while (pos != end && !endsName(*pos))
                ++pos;
            return {from, pos - from};
        }
        // ="value" or ='value': the value's bytes, which must be characters XML allows in an
        // attribute as written (no controls, no '<', no U+FFFE or U+FFFF) and valid UTF-8.
        PlainValue value() {
            if (end - pos < 2 || pos[0] != '=' || (pos[1] != '"' && pos[1] != '\''))
                throw PlainRowsDeclined();
            const char quote = pos[1];
            pos += 2;
            const char* const from = pos;
            PlainValue raw;
            for (;; ++pos) {
                while (pos != end && !needsALook(*pos))
                    ++pos;
                if (pos == end || *pos == quote)
                    break;
                const auto c = static_cast<unsigned char>(*pos);
                if (c < 0x20 || c == '<')
                    throw PlainRowsDeclined();
                if (c == '&') {
                    raw.escaped = true;
                } else if (c >= 0x80) {
                    raw.ascii = false;
                    if (c == 0xEF && end - pos >= 3 && static_cast<unsigned char>(pos[1]) == 0xBF &&
                        (static_cast<unsigned char>(pos[2]) & 0xFE) == 0xBE)
                        throw PlainRowsDeclined();
                }
            }
            if (pos == end)
                throw PlainRowsDeclined();
            raw.bytes = QByteArrayView(from, pos - from);
            ++pos;
            if (!raw.ascii && !raw.bytes.isValidUtf8())
                throw PlainRowsDeclined();
            return raw;
        }
    };

    int columnOfUtf8(QByteArrayView name, int guess) const {
        const size_t count = utf8Names_.size();
        if (guess >= 0 && static_cast<size_t>(guess) < count &&
            QByteArrayView(utf8Names_[static_cast<size_t>(guess)]) == name)
            return guess;
        for (size_t i = 0; i < count; ++i) {
            if (QByteArrayView(utf8Names_[i]) == name)
                return static_cast<int>(i);
        }
        // Names differing in case only: compared as text, as the XML reader's path does.
        if (!name.isValidUtf8())
            return -1;
        return columnOf(QString::fromUtf8(name), guess);
    }

    // A value as text: a plain ASCII value widened into `buffer` (no allocation for a short
    // one), any other decoded; entities resolved.
    static QStringView asText(const PlainValue& raw, QVarLengthArray<char16_t, 64>& buffer) {
        if (raw.escaped || !raw.ascii) {
            buffer.clear();
            const QString text = raw.escaped ? unescaped(QString::fromUtf8(raw.bytes))
                                             : QString::fromUtf8(raw.bytes);
            buffer.append(reinterpret_cast<const char16_t*>(text.constData()), text.size());
            return {buffer.constData(), buffer.size()};
        }
        buffer.resize(raw.bytes.size());
        for (qsizetype i = 0; i < raw.bytes.size(); ++i)
            buffer[i] = static_cast<char16_t>(raw.bytes[i]);
        return {buffer.constData(), buffer.size()};
    }

    // A field's value from its bytes; the same bytes as one of the field's last few values
    // give that value again, shared rather than decoded anew (columns repeat their values
    // often: sessions, dates, amounts), which saves most of the allocations of a large file.
    QVariant recentValueOf(int column, const PlainValue& raw) {
        if (recent_.empty())
            recent_.resize(static_cast<size_t>(packet_.fields.count()));
        RecentValues& recent = recent_[static_cast<size_t>(column)];
        for (const RecentValue& seen : recent.values) {
            if (seen.bytes.size() == raw.bytes.size() && !seen.bytes.isNull() &&
                std::memcmp(seen.bytes.data(), raw.bytes.data(),
                            static_cast<size_t>(raw.bytes.size())) == 0)
                return seen.value;
        }
        RecentValue& kept = recent.values[recent.next];
        recent.next = (recent.next + 1) % recent.values.size();
        kept.value = valueOf(packet_.fields[column], raw);
        kept.bytes = raw.bytes;
        return kept.value;
    }

    struct RecentValue {
        QByteArrayView bytes; // in the file, which outlives the reading
        QVariant value;
    };
    struct RecentValues {
        std::array<RecentValue, 4> values;
        size_t next = 0;
    };

    QVariant valueOf(const FieldDef& def, const PlainValue& raw) {
        if (def.dataType == FieldType::String || def.dataType == FieldType::Memo)
            return raw.escaped ? unescaped(QString::fromUtf8(raw.bytes))
                               : QString::fromUtf8(raw.bytes);
        return value(def, asText(raw, textBuffer_));
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // A value with the five named entities and character references resolved.
    static QString unescaped(QStringView raw) {
        QString out;
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'&') {
                out += raw[i];
                continue;
            }
            const qsizetype end = raw.indexOf(u';', i);
            if (end < 0)
                throw PlainRowsDeclined();
            const QStringView entity = raw.mid(i + 1, end - i - 1);
            if (entity == u"amp")
                out += u'&';
            else if (entity == u"lt")
                out += u'<';
            else if (entity == u"gt")
                out += u'>';
            else if (entity == u"quot")
                out += u'"';
            else if (entity == u"apos")
                out += u'\'';
            else
                out += characterReference(entity);
            i = end;
        }
        return out;
    }

    static QString characterReference(QStringView entity) {
        bool ok = false;
        uint code = 0;
        if (entity.startsWith(u"#x"))
            code = entity.mid(2).toUInt(&ok, 16);
        else if (entity.startsWith(u"#"))
            code = entity.mid(1).toUInt(&ok, 10);
        // Only characters XML allows: others make the file ill-formed, which the XML reader
        // reports.
        const bool allowed =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!ok || !allowed || entity.mid(1).startsWith(u'+') || entity.mid(1).startsWith(u'-'))
            throw PlainRowsDeclined();
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }

    void readRows() {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"ROW")
                fail(QStringLiteral("unexpected element <%1> in <ROWDATA>").arg(xml_.name()));
            DataRowPtr row = newRow();
            int rowState = 0;
            const QXmlStreamAttributes attrs = xml_.attributes();
            int guess = 0;
            for (const QXmlStreamAttribute& a : attrs)
                takeAttribute(*row, rowState, guess, a.name(), a.value());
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

    qsizetype rowsAt_ = 0; // before xml_, which is given the bytes before it
    QXmlStreamReader xml_;
    QString source_;
    QByteArrayView utf8_; // the file, when the plain-row scanner reads its rows
    bool plainRows_ = false;
    DataPacket packet_;
    std::vector<QString> names_;
    std::vector<QByteArray> utf8Names_;
    QVarLengthArray<char16_t, 64> textBuffer_;
    std::vector<RecentValues> recent_; // by column, for the plain-row scanner
    int rowNumber_ = 0;
    quint64 seq_ = 0;
    DataRowPtr pendingOriginal_;
};

} // namespace

namespace {

// The file's bytes after any byte-order mark when it says it is UTF-8 (the encoding this
// program writes) or names no encoding, else nothing. Its validity is checked as it is read.
std::optional<Utf8File> utf8File(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // A declaration naming another encoding is the XML reader's to honour.
    const qsizetype prologEnd = view.indexOf("?>");
    if (view.startsWith("<?xml") && prologEnd > 0) {
        const QByteArray prolog = view.first(prologEnd).toByteArray().toLower();
        if (prolog.contains("encoding") && !prolog.contains("\"utf-8\"") &&
            !prolog.contains("'utf-8'"))
            return std::nullopt;
    }
    return Utf8File{view};
}

} // namespace

DataPacket parseDataPacket(const QByteArray& bytes, const QString& sourceName) {
    // Large files are read far faster by the plain-row scanner; a file it declines, and every
    // damaged file (so that each error is the XML reader's own), is read by the XML reader.
    if (const std::optional<Utf8File> file = utf8File(bytes)) {
        try {
            return Reader(*file, sourceName).read();
        } catch (const PlainRowsDeclined&) {
        } catch (const DataPacketError&) {
        }
    }
    return Reader(bytes, sourceName).read();
}

namespace {

// A large buffer's memory asked for in large pages, and given before it is written: faulting
// it in page by page costs more than reading the file into it.
void prepareLargeBuffer(QByteArray& buffer) {
    constexpr qsizetype large = 4 * 1024 * 1024;
    if (buffer.size() < large)
        return;
    const auto pageSize = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<quintptr>(buffer.data());
    const quintptr first = (start + pageSize - 1) & ~(pageSize - 1);
    const quintptr last = (start + static_cast<quintptr>(buffer.size())) & ~(pageSize - 1);
    void* const pages = reinterpret_cast<void*>(first);
    // Advice only: a kernel without it reads the file all the same.
    madvise(pages, last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(pages, last - first, MADV_POPULATE_WRITE);
#endif
}

// The whole file as it is now: read in one piece into a buffer of its size, then whatever
// it grew by meanwhile.
QByteArray readWhole(QFile& file) {
    QByteArray bytes(file.size(), Qt::Uninitialized);
    prepareLargeBuffer(bytes);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 read = file.read(bytes.data() + got, bytes.size() - got);
        if (read <= 0)
            break;
        got += static_cast<qsizetype>(read);
    }
    bytes.truncate(got);
    if (file.error() == QFileDevice::NoError)
        bytes.append(file.readAll());
    return bytes;
}

} // namespace

QByteArray readDataPacketBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": the file does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = readWhole(file);
    if (file.error() != QFileDevice::NoError)
        throw DataPacketError(
            QStringLiteral("Cannot read data file \"%1\": %2").arg(path, file.errorString()));
    return bytes;
}

DataPacket readDataPacketFile(const QString& path) {
    return parseDataPacket(readDataPacketBytes(path), path);
}

} // namespace pavilo::data
