#include "platform/core/Currency.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketLimits.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace pavilo::data {
namespace {

bool isXmlNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// A name the XML reader reads back as an attribute of that name: not the namespace
// declaration "xmlns", nor the row state's own attribute, and no longer than the XML reader
// takes a name.
bool isXmlName(const QString& name) {
    constexpr qsizetype longest = 4096;
    if (name.isEmpty() || name.size() > longest || !isXmlNameStart(name.front()) ||
        name == u"xmlns" || name == u"RowState")
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return true;
}

[[noreturn]] void failWrite(const QString& path, const QString& reason) {
    throw DataPacketError(QStringLiteral("Cannot write data file \"%1\": %2").arg(path, reason));
}

// The packet's bytes, written as UTF-8 straight into one buffer: no text of the whole file
// in UTF-16 and no conversion pass over it afterwards. Given a file, the buffer is a small
// window that goes to the file whenever it fills, so the bytes stay in the cache.
class ByteOut {
public:
    explicit ByteOut(qsizetype expected) { bytes_.resize(std::max<qsizetype>(expected, 4096)); }
    ByteOut(QSaveFile& file, const QString& path) : file_(&file), path_(&path) {
        bytes_.resize(256 * 1024);
    }

    // At least `count` free bytes at the returned position; hand back the new end to done().
    char* room(qsizetype count) {
        if (used_ + count > bytes_.size()) {
            if (file_)
                flush();
            if (used_ + count > bytes_.size())
                bytes_.resize(std::max(bytes_.size() * 2, used_ + count));
        }
        return bytes_.data() + used_;
    }
    void done(const char* end) { used_ = end - bytes_.constData(); }

    void append(char c) { *room(1) = c, ++used_; }
    void append(const char* text, qsizetype length) {
        std::memcpy(room(length), text, static_cast<size_t>(length));
        used_ += length;
    }
    template <size_t N> void append(const char (&literal)[N]) { append(literal, N - 1); }
    void append(const QByteArray& text) { append(text.constData(), text.size()); }

    QByteArray take() {
        bytes_.truncate(used_);
        return std::move(bytes_);
    }
    void flush() {
        if (used_ > 0 && file_->write(bytes_.constData(), used_) != used_)
            failWrite(*path_, file_->errorString());
        used_ = 0;
    }

private:
    QByteArray bytes_;
    qsizetype used_ = 0;
    QSaveFile* file_ = nullptr;
    const QString* path_ = nullptr;
};

template <typename Integer> void appendInteger(ByteOut& out, Integer value) {
    char* at = out.room(24);
    out.done(std::to_chars(at, at + 24, value).ptr);
}

void appendDigits(ByteOut& out, int value, int width) {
    char* at = out.room(width);
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.done(at + width);
}

void appendDate(ByteOut& out, const QDate& d) {
    int year = 0;
    int month = 0;
    int day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        throw DataPacketError(
            QStringLiteral(
                "Cannot write the date %1: years before 1 or after 9999 cannot be stored")
                .arg(d.toString(Qt::ISODate)));
    appendDigits(out, year, 4);
    appendDigits(out, month, 2);
    appendDigits(out, day, 2);
}

void appendTime(ByteOut& out, const QTime& t) {
    appendDigits(out, t.hour(), 2);
    out.append(':');
    appendDigits(out, t.minute(), 2);
    out.append(':');
    appendDigits(out, t.second(), 2);
    appendDigits(out, t.msec(), 3);
}

// The shortest exact decimal text of money: "-12.34", "7".
void appendCurrency(ByteOut& out, pavilo::Currency c) {
    const qint64 raw = c.raw();
    const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    if (raw < 0)
        out.append('-');
    appendInteger(out, magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction == 0)
        return;
    char digits[4];
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int length = 4;
    while (digits[length - 1] == '0')
        --length;
    out.append('.');
    out.append(digits, length);
}

// A finite double in its shortest exact digits, laid out as Qt's 'g' format with the
// shortest precision lays it out (the form the files have always had): plain decimals
// unless the exponent form is shorter, "-0" as "0", exponents of at least two digits.
void appendDouble(ByteOut& out, double value) {
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific)
                          .ptr;
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    const char* e = std::find(p, end, 'e');
    for (; p < e; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (count == 1 && digits[0] == '0') {
        out.append('0');
        return;
    }
    const int point = exponent + 1; // digits before the decimal point
    const int plainLength = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    char* at = out.room(plainLength + exponentLength + 2);
    if (negative)
        *at++ = '-';
    if (plainLength <= exponentLength) {
        if (point <= 0) {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, -point, '0');
            at = std::copy_n(digits, count, at);
        } else if (point >= count) {
            at = std::copy_n(digits, count, at);
            at = std::fill_n(at, point - count, '0');
        } else {
            at = std::copy_n(digits, point, at);
            *at++ = '.';
            at = std::copy_n(digits + point, count - point, at);
        }
    } else {
        *at++ = digits[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy_n(digits + 1, count - 1, at);
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        if (magnitude < 10)
            *at++ = '0';
        at = std::to_chars(at, at + 3, magnitude).ptr;
    }
    out.done(at);
}

// Whether a decimal text is already in the form the file keeps ("-12.34", "0", "7.5"), so
// it can be written as it is.
bool isPlainDecimal(QStringView text) {
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    if (i == text.size())
        return !(intStart == 1 && intDigits == 1 && text[intStart] == u'0'); // not "-0"
    if (text[i] != u'.' || i + 1 == text.size() || text.back() == u'0')
        return false;
    for (++i; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

class Writer {
public:
    Writer(const FieldDefs& fields, ByteOut& out, const RowPlace& placeOf = {})
        : fields_(fields), out_(out), placeOf_(placeOf) {}

    void encode(const std::vector<const DataRow*>& rows,
                const std::vector<const DataRow*>& deleted) {
        refuseWhatCannotBeReadBack(rows, deleted);
        out_.append(header().toUtf8());
        for (const FieldDef& def : fields_)
            attributeStarts_.push_back(' ' + def.name.toUtf8() + "=\"");
        out_.append("</FIELDS><PARAMS/></METADATA>\n<ROWDATA>");
        for (const DataRow* row : rows) {
            startRow(row);
            switch (row->status) {
            case RowStatus::Modified:
                writeRow(row->original, 1);
                writeRow(row->values, 8);
                break;
            case RowStatus::Inserted:
                writeRow(row->values, 4);
                break;
            default:
                writeRow(row->values, 0);
                break;
            }
        }
        for (const DataRow* row : deleted) {
            startRow(row);
            writeRow(row->values, 2);
        }
        out_.append("</ROWDATA></DATAPACKET>\n");
    }

private:
    // A value the reader would refuse is refused before the first byte, naming the field and
    // the row: no save may leave a file that cannot be read back.
    void refuseWhatCannotBeReadBack(const std::vector<const DataRow*>& rows,
                                    const std::vector<const DataRow*>& deleted) {
        ReadingCost cost;
        cost.expansion = packet::readerWorkingMemory();
        // Each field's definition: <FIELD attrname="name" fieldtype="..."/> at the least.
        for (const FieldDef& def : fields_) {
            cost.leastFileSize +=
                qsizetype(sizeof("<FIELD attrname=\"\" fieldtype=\"\"/>")) - 1 + def.name.size();
            cost.expansion += packet::fieldMemory(def.name.size());
        }
        for (const auto* list : {&rows, &deleted}) {
            for (const DataRow* row : *list) {
                startRow(row);
                checkValues(row->values, row->status != RowStatus::Unmodified, cost);
                if (row->status == RowStatus::Modified)
                    checkValues(row->original, true, cost);
            }
        }
        if (cost.expansion > packet::allowedExpansion(cost.leastFileSize))
            throw DataPacketError(
                QStringLiteral("Cannot write %1 rows of %2 fields: holding so few values, they "
                               "would take more memory once read than a file of their size may")
                    .arg(rows.size() + deleted.size())
                    .arg(fields_.count()));
        rowsWritten_ = 0;
        row_ = nullptr;
    }

    // What reading the file back will take, and the least the file can measure: the reader
    // refuses a file that takes more than its size allows.
    struct ReadingCost {
        qsizetype expansion = 0;
        qsizetype leastFileSize = 0;
    };

    // One ROW element's values; `withState` when it carries a RowState.
    void checkValues(const std::vector<QVariant>& values, bool withState, ReadingCost& cost) const {
        const int n = std::min(fields_.count(), static_cast<int>(values.size()));
        int attributes = withState ? 1 : 0;
        cost.expansion += packet::rowMemory(fields_.count());
        cost.leastFileSize += qsizetype(sizeof("\n<ROW/>")) - 1;
        for (int i = 0; i < n; ++i) {
            const QVariant& v = values[static_cast<size_t>(i)];
            if (v.isNull())
                continue;
            checkValue(fields_[i], v);
            ++attributes;
            cost.leastFileSize += fields_[i].name.size() + 4 + leastTextBytes(fields_[i], v);
            cost.expansion += mostHeldOnceRead(fields_[i], v);
        }
        if (attributes > packet::MostAttributesInAnElement)
            throw DataPacketError(QStringLiteral("Cannot write %1: it holds %2 values, and a row "
                                                 "of a data file can hold at most %3")
                                      .arg(currentRow())
                                      .arg(attributes - (withState ? 1 : 0))
                                      .arg(packet::MostFields));
    }

    // A text value's length, read in place when the value holds a text: every value of
    // every row is measured.
    static qsizetype textLength(const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<QString>())
            return static_cast<const QString*>(v.constData())->size();
        return v.toString().size();
    }

    // The least bytes of a value's text in the file: a byte a character at least, a blob's
    // Base64 no shorter than its bytes.
    static qsizetype leastTextBytes(const FieldDef& def, const QVariant& v) {
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo:
            return textLength(v);
        case FieldType::Blob:
            return v.toByteArray().size();
        default:
            return 1;
        }
    }

    // The most memory the value read back holds: texts (decimals are read as texts, no longer
    // than written) and blobs; numbers and dates hold none.
    static qsizetype mostHeldOnceRead(const FieldDef& def, const QVariant& v) {
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo:
            return packet::heldTextMemory(textLength(v));
        case FieldType::Bcd:
        case FieldType::FmtBcd:
            return packet::heldTextMemory(std::max<qsizetype>(textLength(v), 64));
        case FieldType::Blob:
            return packet::heldBytesMemory(v.toByteArray().size());
        default:
            return 0;
        }
    }

    void checkValue(const FieldDef& def, const QVariant& v) const {
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo: {
            const QString text = v.toString();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t u = text[i].unicode();
                if ((u < 0x20 && u != u'\n' && u != u'\r' && u != u'\t') || u >= 0xFFFE)
                    refuseCharacter(def, u);
                if (QChar::isSurrogate(u)) {
                    // Only a pair stands for a character; half of one is none.
                    const bool paired = QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                                        text[i + 1].isLowSurrogate();
                    if (!paired)
                        refuseHalfCharacter(def, u);
                    ++i;
                }
            }
            return;
        }
        case FieldType::SmallInt:
        case FieldType::Integer: {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            const qlonglong lo =
                def.dataType == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
            const qlonglong hi =
                def.dataType == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
            if (!ok || n < lo || n > hi)
                refuseValue(def, v);
            return;
        }
        case FieldType::LargeInt: {
            bool ok = false;
            v.toLongLong(&ok);
            if (!ok)
                refuseValue(def, v);
            return;
        }
        case FieldType::Float:
            if (!std::isfinite(v.toDouble()))
                refuseValue(def, v);
            return;
        case FieldType::Currency:
        case FieldType::Bcd:
        case FieldType::FmtBcd:
            if (v.userType() != qMetaTypeId<pavilo::Currency>()) {
                try {
                    values::convert(v, def.dataType, def.name);
                } catch (const DataSetError&) {
                    refuseValue(def, v);
                }
            }
            return;
        case FieldType::Date:
            refuseDateBeyondYears(def, v, v.toDate());
            return;
        case FieldType::DateTime:
        case FieldType::TimeStamp:
            refuseDateBeyondYears(def, v, v.toDateTime().date());
            return;
        case FieldType::Time:
            if (!v.toTime().isValid())
                refuseValue(def, v);
            return;
        case FieldType::Boolean:
        case FieldType::Blob:
        case FieldType::Unknown:
            return;
        }
    }

    void refuseDateBeyondYears(const FieldDef& def, const QVariant& v, const QDate& d) const {
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            refuseValue(def, v);
    }

    [[noreturn]] void refuseValue(const FieldDef& def, const QVariant& v) const {
        throw DataPacketError(QStringLiteral("Cannot write field '%1' of %2: \"%3\" is not a "
                                             "value the file can hold for its type")
                                  .arg(def.name, currentRow(), v.toString().left(40)));
    }

    QString header() const {
        QString out = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                                     "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        for (const FieldDef& def : fields_) {
            if (!isXmlName(def.name))
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1': the name cannot be used in the data "
                                   "file")
                        .arg(def.name));
            const packet::TypeSpelling spelling = packet::spell(def);
            if (spelling.fieldType.isEmpty())
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1': its type cannot be stored")
                        .arg(def.name));
            out += QLatin1String("<FIELD attrname=\"");
            out += def.name;
            out += QLatin1String("\" fieldtype=\"");
            out += spelling.fieldType;
            out += QLatin1Char('"');
            if (def.dataType == FieldType::Bcd || def.dataType == FieldType::FmtBcd) {
                out += QStringLiteral(" DECIMALS=\"%1\" WIDTH=\"%2\"")
                           .arg(def.size)
                           .arg(def.precision);
            } else if (def.dataType == FieldType::String) {
                out += QStringLiteral(" WIDTH=\"%1\"").arg(def.size);
            }
            if (def.required)
                out += QLatin1String(" required=\"true\"");
            if (!spelling.subType.isEmpty()) {
                out += QLatin1String(" SUBTYPE=\"");
                out += spelling.subType;
                out += QLatin1Char('"');
            }
            out += QLatin1String("/>");
        }
        return out;
    }

    // The original and the new values of a modified row are one row of the dataset.
    void startRow(const DataRow* row) {
        ++rowsWritten_;
        row_ = row;
    }

    QString currentRow() const {
        const int place = placeOf_ ? placeOf_(*row_) : rowsWritten_;
        return describeRow(place, fields_, row_->values);
    }

    void writeRow(const std::vector<QVariant>& values, int rowState) {
        out_.append("\n<ROW");
        if (rowState != 0) {
            out_.append(" RowState=\"");
            appendInteger(out_, rowState);
            out_.append('"');
        }
        const int n = fields_.count();
        for (int i = 0; i < n && i < static_cast<int>(values.size()); ++i) {
            const QVariant& v = values[static_cast<size_t>(i)];
            if (v.isNull()) // also an invalid (null) value
                continue;
            out_.append(attributeStarts_[static_cast<size_t>(i)]);
            appendValue(fields_[i], v);
            out_.append('"');
        }
        out_.append("/>");
    }

    void appendEscaped(const FieldDef& def, QStringView text) {
        // An escape takes at most six bytes, a UTF-16 unit at most three of UTF-8 (a pair four).
        char* at = out_.room(text.size() * 6);
        const char16_t* chars = text.utf16();
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = chars[i];
            if (c >= 0x80) {
                if (c >= 0xFFFE)
                    refuseCharacter(def, c);
                at = appendUtf8(at, chars, i, length);
                if (!at)
                    refuseHalfCharacter(def, c);
                continue;
            }
            switch (c) {
            case u'&':
                at = std::copy_n("&amp;", 5, at);
                break;
            case u'<':
                at = std::copy_n("&lt;", 4, at);
                break;
            case u'>':
                at = std::copy_n("&gt;", 4, at);
                break;
            case u'"':
                at = std::copy_n("&quot;", 6, at);
                break;
            case u'\n':
                at = std::copy_n("&#10;", 5, at);
                break;
            case u'\r':
                at = std::copy_n("&#13;", 5, at);
                break;
            case u'\t':
                at = std::copy_n("&#9;", 4, at);
                break;
            default:
                if (c < 0x20)
                    refuseCharacter(def, c);
                *at++ = static_cast<char>(c);
            }
        }
        out_.done(at);
    }

    // One character beyond ASCII at chars[i] (two units for a surrogate pair, then i moves
    // on to the second); nothing (nullptr) for half of a pair alone.
    static char* appendUtf8(char* at, const char16_t* chars, qsizetype& i, qsizetype length) {
        const char32_t c = chars[i];
        if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            return at;
        }
        if (c < 0xD800 || c > 0xDFFF) {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            return at;
        }
        if (c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            const char32_t point = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
            *at++ = static_cast<char>(0xF0 | (point >> 18));
            *at++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (point & 0x3F));
            return at;
        }
        return nullptr;
    }

    [[noreturn]] void refuseHalfCharacter(const FieldDef& def, char16_t c) const {
        throw DataPacketError(
            QStringLiteral("Cannot write field '%1' of %2: it holds half of a character (the "
                           "surrogate %3) without its other half, which an XML file cannot store")
                .arg(def.name, currentRow(),
                     QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper()));
    }

    [[noreturn]] void refuseCharacter(const FieldDef& def, char16_t c) const {
        throw DataPacketError(
            QStringLiteral("Cannot write field '%1' of %2: it holds the control "
                           "character %3, which an XML file cannot store")
                .arg(def.name, currentRow(), QString::number(static_cast<int>(c))));
    }

    void appendText(const FieldDef& def, const QVariant& v) {
        if (v.typeId() == QMetaType::QString)
            appendEscaped(def, *static_cast<const QString*>(v.constData()));
        else
            appendEscaped(def, v.toString());
    }

    void appendValue(const FieldDef& def, const QVariant& v) {
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo:
            appendText(def, v);
            return;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            appendInteger(out_, v.toLongLong());
            return;
        case FieldType::Boolean:
            if (v.toBool())
                out_.append("TRUE");
            else
                out_.append("FALSE");
            return;
        case FieldType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1' of %2: %3 is not a finite number")
                        .arg(def.name, currentRow(), QString::number(d)));
            appendDouble(out_, d);
            return;
        }
        case FieldType::Currency:
            appendCurrency(
                out_,
                v.userType() == qMetaTypeId<pavilo::Currency>()
                    ? *static_cast<const pavilo::Currency*>(v.constData())
                    : values::convert(v, FieldType::Currency, def.name).value<pavilo::Currency>());
            return;
        case FieldType::Bcd:
        case FieldType::FmtBcd:
            if (v.typeId() == QMetaType::QString &&
                isPlainDecimal(*static_cast<const QString*>(v.constData())))
                appendText(def, v);
            else
                appendText(def, values::convert(v, def.dataType, def.name));
            return;
        case FieldType::Date:
            appendDate(out_, v.toDate());
            return;
        case FieldType::Time:
            appendTime(out_, v.toTime());
            return;
        case FieldType::DateTime:
        case FieldType::TimeStamp: {
            const QDateTime dt = v.toDateTime();
            appendDate(out_, dt.date());
            out_.append('T');
            appendTime(out_, dt.time());
            return;
        }
        case FieldType::Blob:
            out_.append(v.toByteArray().toBase64());
            return;
        case FieldType::Unknown:
            break;
        }
        appendText(def, v);
    }

    const FieldDefs& fields_;
    ByteOut& out_;
    const RowPlace& placeOf_;
    std::vector<QByteArray> attributeStarts_;
    int rowsWritten_ = 0;
    const DataRow* row_ = nullptr;
};

} // namespace

QString describeRow(int place, const FieldDefs& fields, const std::vector<QVariant>& values) {
    QString text = QStringLiteral("row %1").arg(place);
    if (fields.isEmpty() || values.empty() || values.front().isNull())
        return text;
    // The value is shown as far as a message can show it: control characters as "?".
    constexpr qsizetype shown = 40;
    QString first = values.front().toString();
    if (first.size() > shown)
        first = first.left(shown) + QStringLiteral("...");
    for (QChar& c : first) {
        if (c.unicode() < 0x20 || c.unicode() >= 0xFFFE)
            c = QLatin1Char('?');
    }
    return text + QStringLiteral(" (%1 %2)").arg(fields[0].name, first);
}

QByteArray encodeDataPacket(const FieldDefs& fields, const std::vector<const DataRow*>& rows,
                            const std::vector<const DataRow*>& deleted, const RowPlace& placeOf) {
    ByteOut out(static_cast<qsizetype>(512 + (rows.size() + deleted.size()) * 24 *
                                                 static_cast<size_t>(std::max(1, fields.count()))));
    Writer(fields, out, placeOf).encode(rows, deleted);
    return out.take();
}

void writeDataPacketFile(const QString& path, const FieldDefs& fields,
                         const std::vector<const DataRow*>& rows,
                         const std::vector<const DataRow*>& deleted) {
    QSaveFile file(path);
    // Unbuffered: the writer hands over large pieces itself, and every failed write is seen
    // (a failure in the device's own buffer, met only at commit, would let a cut file in).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failWrite(path, file.errorString());
    try {
        ByteOut out(file, path);
        Writer(fields, out).encode(rows, deleted);
        out.flush();
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        failWrite(path, file.errorString());
}

} // namespace pavilo::data
