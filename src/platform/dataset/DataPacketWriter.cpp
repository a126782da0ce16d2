/*
 * Writes a field list and its rows as an XML data packet, either into a byte array or through a
 * save file that replaces its target only on success. PacketLayout builds the header with the
 * FIELD elements once, plus each field's attribute opening, and refuses names and types the file
 * cannot hold. RowWriter walks live rows and then deleted ones and writes one ROW element per row
 * state, converting each value for its field type. While writing, it tallies the memory the reader
 * would need to hold the rows and the most it needs at any one time. Once the whole packet's size
 * is known, checkCost compares that tally with what a file of that size is allowed, and throws
 * DataPacketError if it is over.
 */
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketLimits.h"
#include "platform/dataset/DataPacketRowWriter.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pavilo::data::packet {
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
    // After the first character, only letters, digits, '_', '-' and '.' pass, so a colon is
    // refused and no name is written as a prefixed, qualified name.
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return true;
}

// Whether a decimal text is already in the form the file keeps ("-12.34", "0", "7.5"), so
// it can be written as it is.
bool isPlainDecimal(QStringView text) {
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    // At least one integer digit, and no leading zero unless the integer part is a single "0":
    // "012" and "-.5" fail, "0.5" and "-0.5" pass.
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    // With no fraction, every integer is taken except "-0", which has a shorter form.
    if (i == text.size())
        return !(intStart == 1 && intDigits == 1 && text[intStart] == u'0'); // not "-0"
    // After the digits, only a point followed by at least one digit and no trailing zero may come:
    // "7.", "7.50" and "1e3" all fail.
    if (text[i] != u'.' || i + 1 == text.size() || text.back() == u'0')
        return false;
    for (++i; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// A text value's length, read in place when the value holds a text.
qsizetype textLength(const QVariant& v) {
    // A QString is measured through constData without converting it; other types are measured on
    // their toString() form.
    if (v.metaType() == QMetaType::fromType<QString>())
        return static_cast<const QString*>(v.constData())->size();
    return v.toString().size();
}

// The FIELD elements: each field's name, type and size.
QString fieldsElements(const FieldDefs& fields) {
    QString out;
    for (const FieldDef& def : fields) {
        // A bad name throws before any output, so nothing is written for a packet that would not
        // read back.
        if (!isXmlName(def.name))
            throw DataPacketError(
                QStringLiteral("Cannot write field '%1': the name cannot be used in the data file")
                    .arg(def.name));
        const TypeSpelling spelling = spell(def);
        // An empty fieldType from spell means the type has no spelling in the file.
        if (spelling.fieldType.isEmpty())
            throw DataPacketError(
                QStringLiteral("Cannot write field '%1': its type cannot be stored").arg(def.name));
        out += QLatin1String("<FIELD attrname=\"");
        out += def.name;
        out += QLatin1String("\" fieldtype=\"");
        out += spelling.fieldType;
        out += QLatin1Char('"');
        if (def.dataType == FieldType::Bcd || def.dataType == FieldType::FmtBcd) {
            // DECIMALS carries size and WIDTH carries precision, the same pairing readFields uses
            // when it reads them back.
            out += QStringLiteral(" DECIMALS=\"%1\" WIDTH=\"%2\"").arg(def.size).arg(def.precision);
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

// Closes the ROWDATA and DATAPACKET elements that the layout's head opens.
constexpr char PacketEnd[] = "</ROWDATA></DATAPACKET>\n";

// Rows that would take more memory once read than a file of their size may are refused once
// the file's size is known: the reader allows a file what its size allows.
void checkCost(const PacketLayout& layout, const RowsCost& rows, qsizetype fileSize,
               size_t rowCount) {
    // A file too large to read at all is refused before its rows are counted.
    if (const std::optional<QString> tooLarge = tooLargeToRead(fileSize))
        throw DataPacketError(*tooLarge);
    // Fixed costs of reading any file this size with these fields, before any row is held.
    const qsizetype before = readerWorkingMemory() + fileMemory(fileSize) + layout.fieldsMemory;
    // The rows count at the larger of what they finally hold and the peak reached while a value
    // was made: if held ends at 900 and peak reached 950, 950 is used.
    if (before + std::max(rows.held, rows.peak) > allowedExpansion(fileSize))
        throw DataPacketError(
            QStringLiteral("Cannot write %1 rows of %2 fields: holding so few values, they "
                           "would take more memory once read than a file of their size may")
                .arg(rowCount)
                .arg(layout.fields.count()));
}

} // namespace

// For a field named "ID", text becomes ` ID="` and length 5; a text shorter than Short is padded
// with spaces to Short bytes, while length keeps its unpadded size.
AttributeStart::AttributeStart(const QString& name)
    : text(' ' + name.toUtf8() + "=\""), length(text.size()) {
    if (length < Short)
        text.append(Short - length, ' ');
}

// The head is built here, so an unwritable field throws when the layout is made, before any row is
// written.
PacketLayout::PacketLayout(const FieldDefs& defs) : fields(defs) {
    head = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                          "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>%1"
                          "</FIELDS><PARAMS/></METADATA>\n<ROWDATA>")
               .arg(fieldsElements(fields))
               .toUtf8();
    // Starts are kept in field order, so writeElement finds field i's opening at index i.
    for (const FieldDef& def : fields) {
        attributeStarts.emplace_back(def.name);
        fieldsMemory += fieldMemory(def.name.size());
    }
    // One row's fixed cost, charged for each ROW element written.
    rowMemory = packet::rowMemory(fields.count());
}

// ---- rows -----------------------------------------------------------------------------------

void RowWriter::write(const PacketRowList& list, size_t from, size_t to) {
    // Live and deleted rows form one sequence: with 3 rows and 2 deleted, index 4 is deleted[1].
    for (size_t i = from; i < to; ++i) {
        if (i < list.rows.size())
            writeRow(*list.rows[i], false);
        else
            writeRow(*list.deleted[i - list.rows.size()], true);
    }
}

// The original and the new values of a modified row are one row of the dataset.
void RowWriter::writeRow(const DataRow& row, bool deleted) {
    // Counted before the row is written, so currentRow gives 1 for the first row when no placeOf_
    // is set.
    ++rowsWritten_;
    // Kept so that error messages thrown while this row is written can describe it.
    row_ = &row;
    if (deleted) {
        // A deleted row is written with state 2 and its current values, whatever its own status.
        writeElement(row.values, 2);
        return;
    }
    switch (row.status) {
    // A modified row becomes two ROW elements, the original values with state 1 and then the new
    // ones with state 8, and the original values are charged as held memory too.
    case RowStatus::Modified:
        writeElement(row.original, 1);
        cost_.held += originalValuesMemory(layout_.fields.count());
        writeElement(row.values, 8);
        break;
    case RowStatus::Inserted:
        // Inserted rows carry state 4; any other status writes no RowState attribute.
        writeElement(row.values, 4);
        break;
    default:
        writeElement(row.values, 0);
        break;
    }
}

QString RowWriter::currentRow() const {
    // The row's place comes from placeOf_ when given, otherwise from how many rows have been
    // written so far.
    const int place = placeOf_ ? placeOf_(*row_) : rowsWritten_;
    return describeRow(place, layout_.fields, row_->values);
}

// A stored value: texts and whole numbers read in place, as a QVariant holding them would be.
void RowWriter::appendStored(const FieldDef& def, const Cell& v) {
    // Values whose cell kind already matches the field are written without building a QVariant;
    // every other pair goes through appendValue.
    const bool text = def.dataType == FieldType::String || def.dataType == FieldType::Memo;
    if (text && v.kind() == Cell::Kind::String) {
        appendHeldText(def, v.text());
    } else if (def.dataType == FieldType::Integer && v.kind() == Cell::Kind::Int) {
        appendInteger(out_, v.integer());
    } else if (def.dataType == FieldType::Currency && v.kind() == Cell::Kind::Currency) {
        // The cell holds the currency's raw integer, which fromRaw turns back into a Currency.
        appendCurrency(out_, pavilo::Currency::fromRaw(v.integer()));
    } else {
        appendValue(def, v.toVariant());
    }
}

// One ROW element; `rowState` 0 writes none. Each value is counted as the reader counts it:
// the room to make it from its text, then what it holds.
template <typename Values> void RowWriter::writeElement(const Values& values, int rowState) {
    out_.append("\n<ROW");
    int attributes = 0;
    // RowState counts toward the element's attribute limit as any value does.
    if (rowState != 0) {
        out_.append(" RowState=\"");
        appendInteger(out_, rowState);
        out_.append('"');
        ++attributes;
    }
    // Charged for each element, so a modified row pays twice.
    cost_.held += layout_.rowMemory;
    // Values past the field count are ignored; fields past the values get no attribute.
    const int n = std::min(layout_.fields.count(), static_cast<int>(values.size()));
    for (int i = 0; i < n; ++i) {
        const auto& v = values[static_cast<size_t>(i)];
        // A null value writes no attribute at all.
        if (v.isNull()) // also an invalid (null) value
            continue;
        ++attributes;
        layout_.attributeStarts[static_cast<size_t>(i)].appendTo(out_);
        const qsizetype heldBefore = cost_.held;
        const qsizetype start = out_.written();
        appendStored(layout_.fields[i], v);
        // The peak is what was held before this value plus the room to make it from its written
        // text: with 1000 held and a 10-byte text, it is at least 1000 + valueMakingMemory(10).
        cost_.peak = std::max(cost_.peak, heldBefore + valueMakingMemory(out_.written() - start));
        out_.append('"');
    }
    // The limit is checked once the whole element is written; the message leaves RowState out of
    // the count, so it reports values only.
    if (attributes > MostAttributesInAnElement)
        throw DataPacketError(QStringLiteral("Cannot write %1: it holds %2 values, and a row "
                                             "of a data file can hold at most %3")
                                  .arg(currentRow())
                                  .arg(attributes - (rowState != 0 ? 1 : 0))
                                  .arg(MostFields));
    out_.append("/>");
}

void RowWriter::refuseValue(const FieldDef& def, const QVariant& v) const {
    // Only the first 40 characters of the value go into the message.
    throw DataPacketError(QStringLiteral("Cannot write field '%1' of %2: \"%3\" is not a "
                                         "value the file can hold for its type")
                              .arg(def.name, currentRow(), v.toString().left(40)));
}

void RowWriter::refuseCharacter(const FieldDef& def, const Unwritable& unwritable) const {
    const char16_t c = unwritable.character;
    // A lone surrogate such as 0xD800 is shown as "U+D800": four hex digits, zero padded and in
    // upper case.
    if (unwritable.kind == Unwritable::HalfPair)
        throw DataPacketError(
            QStringLiteral("Cannot write field '%1' of %2: it holds half of a character (the "
                           "surrogate %3) without its other half, which an XML file cannot store")
                .arg(def.name, currentRow(),
                     QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper()));
    // Any other kind is reported as a control character by its decimal code.
    throw DataPacketError(QStringLiteral("Cannot write field '%1' of %2: it holds the control "
                                         "character %3, which an XML file cannot store")
                              .arg(def.name, currentRow(), QString::number(static_cast<int>(c))));
}

void RowWriter::appendEscaped(const FieldDef& def, QStringView text) {
    // The free function writes the escaped text and reports a character it could not write; the
    // throw abandons the whole packet, so partly written text is never kept.
    const Unwritable unwritable = packet::appendEscaped(out_, text);
    if (unwritable.kind != Unwritable::None)
        refuseCharacter(def, unwritable);
}

// A text, with the memory it holds once read.
void RowWriter::appendHeldText(const FieldDef& def, QStringView text) {
    // Charged by character count, before escaping.
    cost_.held += heldTextMemory(text.size());
    appendEscaped(def, text);
}

// A text value; read in place when the value holds a text.
void RowWriter::appendText(const FieldDef& def, const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QString>())
        appendHeldText(def, *static_cast<const QString*>(v.constData()));
    else
        appendHeldText(def, v.toString());
}

// An integer of the field's range, read in place when the value holds one.
void RowWriter::appendWholeNumber(const FieldDef& def, const QVariant& v) {
    qlonglong n = 0;
    bool ok = true;
    const QMetaType type = v.metaType();
    // int and qlonglong are read in place; any other type goes through toLongLong, which clears ok
    // when it cannot convert.
    if (type == QMetaType::fromType<int>())
        n = *static_cast<const int*>(v.constData());
    else if (type == QMetaType::fromType<qlonglong>())
        n = *static_cast<const qlonglong*>(v.constData());
    else
        n = v.toLongLong(&ok);
    // The range depends on the type: SmallInt takes -32768 to 32767, Integer the int range,
    // LargeInt the full qlonglong range, so 40000 in a SmallInt field is refused.
    const qlonglong lo = def.dataType == FieldType::SmallInt ? -32768
                         : def.dataType == FieldType::Integer
                             ? std::numeric_limits<int>::min()
                             : std::numeric_limits<qlonglong>::min();
    const qlonglong hi = def.dataType == FieldType::SmallInt ? 32767
                         : def.dataType == FieldType::Integer
                             ? std::numeric_limits<int>::max()
                             : std::numeric_limits<qlonglong>::max();
    // refuseValue throws, so appendInteger is reached only for a value within range.
    if (!ok || n < lo || n > hi)
        refuseValue(def, v);
    appendInteger(out_, n);
}

void RowWriter::appendDecimal(const FieldDef& def, const QVariant& v) {
    // Read back as a text of at least this length.
    cost_.held += heldTextMemory(std::max<qsizetype>(textLength(v), 64));
    // A text already in plain form is written as it is; anything else is converted to the field's
    // decimal type first.
    if (v.metaType() == QMetaType::fromType<QString>() &&
        isPlainDecimal(*static_cast<const QString*>(v.constData()))) {
        appendEscaped(def, *static_cast<const QString*>(v.constData()));
        return;
    }
    QVariant decimal;
    try {
        decimal = values::convert(v, def.dataType, def.name);
    } catch (const DataSetError&) {
        // A value the conversion rejects is reported as this field's value, not as the
        // conversion's error.
        refuseValue(def, v);
    }
    appendEscaped(def, decimal.toString());
}

void RowWriter::appendValue(const FieldDef& def, const QVariant& v) {
    switch (def.dataType) {
    case FieldType::String:
    case FieldType::Memo:
        appendText(def, v);
        return;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        appendWholeNumber(def, v);
        return;
    case FieldType::Boolean:
        // Any value is written by its toBool result, so nothing of this type is refused.
        if (v.toBool())
            out_.append("TRUE");
        else
            out_.append("FALSE");
        return;
    case FieldType::Float: {
        const double d = v.metaType() == QMetaType::fromType<double>()
                             ? *static_cast<const double*>(v.constData())
                             : v.toDouble();
        // NaN and infinities have no form in the file and are refused.
        if (!std::isfinite(d))
            refuseValue(def, v);
        appendDouble(out_, d);
        return;
    }
    case FieldType::Currency:
        // A value already holding a Currency is written directly; any other type is converted, and
        // a failed conversion is refused.
        if (v.metaType() == QMetaType::fromType<pavilo::Currency>()) {
            appendCurrency(out_, *static_cast<const pavilo::Currency*>(v.constData()));
            return;
        }
        try {
            appendCurrency(
                out_, values::convert(v, FieldType::Currency, def.name).value<pavilo::Currency>());
        } catch (const DataSetError&) {
            refuseValue(def, v);
        }
        return;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        appendDecimal(def, v);
        return;
    case FieldType::Date:
        // A date of the years a file can hold (an invalid one has none).
        if (!appendDate(out_, v.toDate()))
            refuseValue(def, v);
        return;
    case FieldType::Time: {
        const QTime t = v.toTime();
        if (!t.isValid())
            refuseValue(def, v);
        appendTime(out_, t);
        return;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = v.metaType() == QMetaType::fromType<QDateTime>()
                                 ? *static_cast<const QDateTime*>(v.constData())
                                 : v.toDateTime();
        // The date part is checked the same way as for Date; the time follows after 'T'.
        if (!appendDate(out_, dt.date()))
            refuseValue(def, v);
        out_.append('T');
        appendTime(out_, dt.time());
        return;
    }
    case FieldType::Blob: {
        // The bytes are written in Base64 and charged at their own size.
        const QByteArray bytes = v.toByteArray();
        cost_.held += heldBytesMemory(bytes.size());
        out_.append(bytes.toBase64());
        return;
    }
    case FieldType::Unknown:
        // An unknown type falls through to be written as text.
        break;
    }
    appendText(def, v);
}

} // namespace pavilo::data::packet

namespace pavilo::data {

QString describeRow(int place, const FieldDefs& fields, std::span<const QVariant> values) {
    // For place 3, a first field "Name" and a first value "Ann", the result is "row 3 (Name Ann)";
    // with no fields, no values or a null first value, it is just "row 3".
    QString text = QStringLiteral("row %1").arg(place);
    if (fields.isEmpty() || values.empty() || values.front().isNull())
        return text;
    // The value is shown as far as a message can show it: control characters as "?".
    constexpr qsizetype shown = 40;
    QString first = values.front().toString();
    if (first.size() > shown)
        first = first.left(shown) + QStringLiteral("...");
    // Characters below 0x20, as well as 0xFFFE and 0xFFFF, become '?' so the message itself stays
    // printable.
    for (QChar& c : first) {
        if (c.unicode() < 0x20 || c.unicode() >= 0xFFFE)
            c = QLatin1Char('?');
    }
    return text + QStringLiteral(" (%1 %2)").arg(fields[0].name, first);
}

QString describeRow(int place, const FieldDefs& fields, const RowValues& values) {
    // Only the first value is converted, since the message shows no other.
    const std::vector<QVariant> first{values.empty() ? QVariant() : values.front().toVariant()};
    return describeRow(place, fields, first);
}

QByteArray encodeDataPacket(const FieldDefs& fields, const std::vector<const DataRow*>& rows,
                            const std::vector<const DataRow*>& deleted, const RowPlace& placeOf) {
    // Made first, so an unwritable field throws before any buffer is allocated.
    const packet::PacketLayout layout(fields);
    const packet::PacketRowList list{rows, deleted};
    // The starting capacity is 512 bytes plus 24 per value: 100 rows of 5 fields give 12512 bytes;
    // deleted rows count too.
    packet::ByteOut out(static_cast<qsizetype>(
        512 + list.size() * 24 * static_cast<size_t>(std::max(1, fields.count()))));
    out.append(layout.head);
    packet::RowWriter writer(layout, out, 0, placeOf);
    writer.write(list, 0, list.size());
    out.append(packet::PacketEnd);
    // Checked only after the whole packet is written, because the allowance depends on the
    // finished size.
    packet::checkCost(layout, writer.cost(), out.written(), list.size());
    return out.take();
}

void writeDataPacketFile(const QString& path, const FieldDefs& fields,
                         const std::vector<const DataRow*>& rows,
                         const std::vector<const DataRow*>& deleted) {
    // Made before the file is opened, so an unwritable field throws before any save begins.
    const packet::PacketLayout layout(fields);
    const packet::PacketRowList list{rows, deleted};
    QSaveFile file(path);
    // Unbuffered: the writer hands over large pieces itself, and every failed write is seen
    // (a failure in the device's own buffer, met only at commit, would let a cut file in).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        packet::failWrite(path, file.errorString());
    try {
        packet::ByteOut out(file, path);
        out.append(layout.head);
        const packet::RowsCost cost = packet::writeRows(layout, out, list);
        out.append(packet::PacketEnd);
        // The check runs after the closing tags, so the size includes them; a packet over its
        // allowance is cancelled, not committed.
        packet::checkCost(layout, cost, out.written(), list.size());
        // Pending bytes are written out inside the try, so a failing write still cancels the save.
        out.flush();
    } catch (...) {
        // Any failure discards the save, leaving the target file as it was, then passes the error
        // on.
        file.cancelWriting();
        throw;
    }
    // Only a successful commit replaces the target; a failure is reported with the file's error
    // text.
    if (!file.commit())
        packet::failWrite(path, file.errorString());
}

} // namespace pavilo::data
