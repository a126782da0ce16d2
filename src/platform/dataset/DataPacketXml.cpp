#include "platform/dataset/DataPacketXml.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataSetError.h"

#include <QStringConverter>
#include <optional>

namespace pavilo::data::packet {
namespace {

[[noreturn]] void refuse(const QString& source, const QString& what) {
    throw DataPacketError(QStringLiteral("Cannot read data file \"%1\": %2").arg(source, what));
}

// The encoding the XML declaration at the start of the bytes names, as the XML reader reads
// it; empty when there is none.
QString declaredEncoding(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    QXmlStreamReader declaration(bytes.first(end + 2));
    declaration.readNext();
    return declaration.isStartDocument() ? declaration.documentEncoding().toString() : QString();
}

bool isWide(QStringConverter::Encoding encoding) {
    return encoding != QStringConverter::Utf8 && encoding != QStringConverter::Latin1 &&
           encoding != QStringConverter::System;
}

// Whether the text holds half of a surrogate pair, which stands for no character (the UTF-16
// and UTF-32 decoders let them through).
bool holdsHalfAPair(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        if (!text[i].isHighSurrogate() || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
            return true;
        ++i;
    }
    return false;
}

// The name of the encoding a file is decoded in before the XML reader reads it: one it is
// written in wider than 8 bits, or one it declares other than UTF-8 that can be decoded here.
// Nothing where the XML reader reads the bytes itself.
std::optional<QByteArray> decodingOf(const QByteArray& bytes, const QString& source) {
    if (const auto encoding = QStringConverter::encodingForData(bytes, u'<');
        encoding && isWide(*encoding))
        return QByteArray(QStringConverter::nameForEncoding(*encoding));
    const QString declared = declaredEncoding(bytes);
    if (declared.isEmpty())
        return std::nullopt;
    QByteArray name = declared.toLatin1();
    const auto encoding = QStringConverter::encodingForName(name.constData());
    // Text that begins in an 8-bit encoding cannot go on in a wider one.
    if (encoding && isWide(*encoding))
        refuse(source, QStringLiteral("the file declares the encoding %1, which it does not "
                                      "begin in")
                           .arg(declared));
    if (encoding == QStringConverter::Utf8 || !QStringDecoder(name.constData()).isValid())
        return std::nullopt; // the XML reader reads UTF-8, and names what it cannot read
    return name;
}

} // namespace

DataPacket readThroughXml(const QByteArray& bytes, const QString& source) {
    PacketRows rows(bytes.size());
    // A file in another encoding than UTF-8 is decoded here, so that what it cannot decode is
    // refused as invalid UTF-8 is (the XML reader would read it as U+FFFD or '?'), and its
    // costs are counted on the text the XML reader reads.
    if (const std::optional<QByteArray> encoding = decodingOf(bytes, source)) {
        if (const auto problem = tooLargeToRead(bytes.size()))
            refuse(source, *problem);
        try {
            // Its text (a character at most for each byte), then the text in UTF-8 twice: for
            // the counts below and as the XML reader keeps it (room for three bytes a
            // character each).
            rows.charge(heldTextMemory(bytes.size()));
            QStringDecoder decoder(encoding->constData());
            const QString text = decoder.decode(bytes);
            if (decoder.hasError() || holdsHalfAPair(text))
                refuse(source, QStringLiteral("the file is not valid %1 text")
                                   .arg(QString::fromLatin1(*encoding)));
            rows.charge(2 * heldBytesMemory(3 * text.size()));
            const QByteArray utf8 = text.toUtf8();
            if (const auto problem = costBeyondLimits(utf8, bytes.size()))
                refuse(source, *problem);
            return XmlPacketReader(text, source, rows).read(utf8);
        } catch (const BudgetSpent& spent) {
            refuse(source, spent.what);
        }
    }
    if (const auto problem = costBeyondLimits(bytes, bytes.size()))
        refuse(source, *problem);
    return XmlPacketReader(bytes, source, rows).read(bytes);
}

XmlPacketReader::XmlPacketReader(const QByteArray& bytes, const QString& source, PacketRows& rows)
    : xml_(bytes), source_(source), rows_(rows) {}

XmlPacketReader::XmlPacketReader(const QString& text, const QString& source, PacketRows& rows)
    : xml_(text), source_(source), rows_(rows) {}

DataPacket XmlPacketReader::read(QByteArrayView utf8) {
    try {
        readPrologue(utf8);
        readDataPacket();
        return rows_.finish();
    } catch (const ContentProblem& problem) {
        fail(problem.what);
    } catch (const BudgetSpent& spent) {
        fail(spent.what);
    }
}

void XmlPacketReader::readUpToRows() {
    upToRows_ = true;
    try {
        readPrologue({});
        readDataPacket();
    } catch (const ContentProblem&) {
        throw NotPlain();
    } catch (const BudgetSpent&) {
        throw NotPlain();
    }
}

void XmlPacketReader::fail(const QString& what) const {
    throw DataPacketError(QStringLiteral("Cannot read data file \"%1\": %2 (line %3, column %4)")
                              .arg(source_, what, QString::number(xml_.lineNumber()),
                                   QString::number(xml_.columnNumber())));
}

void XmlPacketReader::failXml() const {
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        fail(QStringLiteral("the file ends too early (it may be truncated)"));
    fail(QStringLiteral("the file is not well-formed XML: %1").arg(xml_.errorString()));
}

// Up to the first element. A document type is read only within the file's limits; the row
// scanner takes none, nor an encoding other than UTF-8.
void XmlPacketReader::readPrologue(QByteArrayView utf8) {
    while (!xml_.atEnd()) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
            return;
        case QXmlStreamReader::StartDocument:
            if (upToRows_ && !xml_.documentEncoding().isEmpty() &&
                QStringConverter::encodingForName(xml_.documentEncoding().toLatin1().constData()) !=
                    QStringConverter::Utf8)
                throw NotPlain();
            break;
        case QXmlStreamReader::DTD:
            if (upToRows_)
                throw NotPlain();
            if (const auto problem = documentTypeBeyondLimits(xml_, utf8, utf8.size()))
                fail(*problem);
            rows_.charge(possibleEntityExpansion(utf8));
            break;
        default:
            break;
        }
    }
    if (xml_.hasError() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        failXml();
    fail(QStringLiteral("the file is empty or holds no data packet"));
}

void XmlPacketReader::readDataPacket() {
    if (xml_.name() != u"DATAPACKET")
        fail(QStringLiteral("the first element is <%1>, not <DATAPACKET>").arg(xml_.name()));
    if (upToRows_ && xml_.qualifiedName() != xml_.name())
        throw NotPlain();
    bool haveMetadata = false;
    bool haveRows = false;
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"METADATA") {
            // Rows read before would lack the fields it adds.
            if (haveRows)
                fail(QStringLiteral("<METADATA> comes after <ROWDATA>"));
            readMetadata();
            haveMetadata = true;
        } else if (xml_.name() == u"ROWDATA") {
            if (!haveMetadata)
                fail(QStringLiteral("<ROWDATA> comes before <METADATA>"));
            if (upToRows_) {
                // The scanner goes on right after this tag: nothing may come between.
                if (xml_.qualifiedName() != xml_.name())
                    throw NotPlain();
                xml_.readNext();
                if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    throw NotPlain();
                return;
            }
            readRows();
            haveRows = true;
        } else {
            fail(QStringLiteral("unexpected element <%1> in <DATAPACKET>").arg(xml_.name()));
        }
    }
    if (upToRows_)
        throw NotPlain(); // the part held no start of the rows
    if (xml_.hasError())
        failXml();
    if (!haveMetadata)
        fail(QStringLiteral("the data packet has no <METADATA>"));
    if (!haveRows)
        fail(QStringLiteral("the data packet has no <ROWDATA>"));
    readTrailer();
}

// Nothing but white space and comments may follow the packet.
void XmlPacketReader::readTrailer() {
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isStartElement())
            fail(QStringLiteral("unexpected element <%1> after the data packet").arg(xml_.name()));
    }
    if (xml_.hasError())
        failXml();
}

void XmlPacketReader::readMetadata() {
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
    rows_.fieldsRead();
}

int XmlPacketReader::intAttribute(const QXmlStreamAttributes& attrs, QLatin1String name,
                                  int fallback) const {
    const QStringView text = attrs.value(name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        fail(QStringLiteral("attribute %1=\"%2\" is not a size").arg(name, text));
    return v;
}

void XmlPacketReader::readFields() {
    FieldDefs& fields = rows_.fields();
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"FIELD")
            fail(QStringLiteral("unexpected element <%1> in <FIELDS>").arg(xml_.name()));
        const QXmlStreamAttributes attrs = xml_.attributes();
        const QString name = attrs.value(QLatin1String("attrname")).toString();
        const QStringView type = attrs.value(QLatin1String("fieldtype"));
        if (name.trimmed().isEmpty())
            fail(QStringLiteral("a <FIELD> has no attrname"));
        if (type.isEmpty())
            fail(QStringLiteral("field '%1' has no fieldtype").arg(name));
        const FieldType kind = kindOf(type, attrs.value(QLatin1String("SUBTYPE")));
        if (kind == FieldType::Unknown)
            fail(QStringLiteral("field '%1' has the unsupported fieldtype \"%2\"").arg(name, type));
        if (fields.indexOf(name) >= 0)
            fail(QStringLiteral("field '%1' is defined twice").arg(name));
        rows_.fieldComing(name.size());
        FieldDef& def = fields.add(name, kind);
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

int XmlPacketReader::columnOf(QStringView name, int guess) const {
    const FieldDefs& fields = rows_.fields();
    if (guess >= 0 && guess < fields.count() && fields[guess].name == name)
        return guess;
    // No two fields' names differ in case only, so the one equal without regard to case is
    // the one equal as spelled, if any.
    return fields.indexOf(name);
}

void XmlPacketReader::readRows() {
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"ROW")
            fail(QStringLiteral("unexpected element <%1> in <ROWDATA>").arg(xml_.name()));
        DataRowPtr row = rows_.newRow();
        int rowState = 0;
        int guess = 0;
        const QXmlStreamAttributes attrs = xml_.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            if (a.name() == u"RowState") {
                rowState = rows_.rowStateOf(a.value());
                continue;
            }
            const int column = columnOf(a.name(), guess);
            if (column < 0)
                fail(QStringLiteral("row %1: attribute '%2' names no field of the packet")
                         .arg(QString::number(rows_.rowNumber()), a.name()));
            guess = column + 1;
            rows_.valueComing(a.value().size());
            QVariant value = rows_.valueOf(rows_.fields()[column], a.value());
            const qsizetype held = rows_.heldBy(column, value);
            rows_.store(*row, column, std::move(value), held);
        }
        xml_.skipCurrentElement();
        rows_.addRow(std::move(row), rowState);
    }
    if (xml_.hasError())
        failXml();
}

} // namespace pavilo::data::packet
