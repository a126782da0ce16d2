// A briefcase file means one thing whichever way it is read: the reader's answer to every
// file (its fields, values, row states, or its refusal and message) is the XML reader's,
// also where the row scanner meets a form it does not know. And what the writer writes reads
// back character for character, or the writer refuses it before writing.
#include "DataPacketAnswer.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataSetError.h"

#include <QFile>
#include <gtest/gtest.h>
#include <variant>

using namespace pavilo::data;

namespace {

// A packet of one string field s, open up to its rows; cases append rows and then tail.
const QByteArray head = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"s\" fieldtype=\"string\"/>"
                        "</FIELDS></METADATA><ROWDATA>";
// The same packet without ROWDATA, for cases that shape or prefix the rows element themselves.
const QByteArray metadata =
    "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"s\" fieldtype=\"string\"/></FIELDS>"
    "</METADATA>";
const QByteArray tail = "</ROWDATA></DATAPACKET>";

// A packet of one field with the given name and type around the given rows, for names and types
// that head cannot give.
QByteArray withField(const QByteArray& name, const QByteArray& type, const QByteArray& rows) {
    return "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"" + name + "\" fieldtype=\"" + type +
           "\"/></FIELDS></METADATA><ROWDATA>" + rows + tail;
}

// The text in UTF-16 or UTF-32, little-endian with its byte-order mark, each code unit or
// point as it is: a half of a surrogate pair stays one.
QByteArray wide(const QString& text, int width) {
    QByteArray bytes = width == 2 ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFF\xFE\0\0", 4);
    for (const QChar c : text) {
        // Each QChar gives its low byte, then its high byte, padded with zeros to the width: 'A'
        // gives 41 00 at width 2 and 41 00 00 00 at width 4. A character beyond U+FFFF is two
        // QChars, so at width 4 each half becomes a code point of its own.
        for (int i = 0; i < width; ++i)
            bytes += char(i < 2 ? (c.unicode() >> (8 * i)) & 0xFF : 0);
    }
    return bytes;
}

struct Rows {
    QStringList values; // the first field's value in each row
    // Expected of every row read; a case that sets no state expects its rows read as unmodified.
    RowStatus status = RowStatus::Unmodified;
};
// An expected refusal: both readings must throw, and the XML reader's message must hold `because`
// and the file's name.
struct Refused {
    const char* because; // part of the XML reader's message
};

TEST(DataPacketOneMeaning, EveryFileReadsAsTheXmlReaderReadsIt) {
    // U+FEFF as a character of a value, not as a mark: each way of writing it in a value must keep
    // it.
    const QString bom(QChar(0xFEFF));
    // Latin-1 views of head and tail, so that whole files can be built as QString and passed to
    // wide().
    const QString wideHead = QString::fromLatin1(head);
    const QString wideTail = QString::fromLatin1(tail);
    // A character beyond the Basic Multilingual Plane, held as two QChars: front() is its first
    // half and back() its second.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The opening of an XML declaration; each case closes it with an encoding name.
    const QByteArray declaring = "<?xml version=\"1.0\" encoding=\"";
    const struct {
        const char* name;
        QByteArray file;
        // Either the first field's values and the row state of every row, or a part of the
        // refusal.
        std::variant<Rows, Refused> expected;
    } cases[] = {
        {"a value beginning with U+FEFF by reference", head + "<ROW s=\"&#xFEFF;abc\"/>" + tail,
         Rows{{bom + "abc"}}},
        {"a value beginning with U+FEFF as written",
         head +
             "<ROW s=\"\xEF\xBB\xBF"
             "abc\"/>" +
             tail,
         Rows{{bom + "abc"}}},
        {"two of them", head + "<ROW s=\"\xEF\xBB\xBF\xEF\xBB\xBF\"/>" + tail, Rows{{bom + bom}}},
        {"an integer after U+FEFF",
         withField("s", "i4",
                   "<ROW s=\"\xEF\xBB\xBF"
                   "6\"/>"),
         Refused{"is not a valid value"}},
        {"a row state after U+FEFF",
         head +
             "<ROW RowState=\"\xEF\xBB\xBF"
             "4\" s=\"a\"/>" +
             tail,
         Refused{"RowState"}},
        {"a reference with a sign", head + "<ROW s=\"&#x+41;\"/>" + tail,
         Refused{"not well-formed"}},
        {"a reference with a blank before", head + "<ROW s=\"&# 65;\"/>" + tail,
         Refused{"not well-formed"}},
        {"a reference with a blank after", head + "<ROW s=\"&#65 ;\"/>" + tail,
         Refused{"not well-formed"}},
        {"a name beginning with a digit", withField("1x", "string", "<ROW 1x=\"v\"/>"),
         Refused{"not well-formed"}},
        {"a name holding a quote", withField("a&quot;b", "string", "<ROW a\"b=\"v\"/>"),
         Refused{"not well-formed"}},
        {"a name holding an ampersand", withField("a&amp;b", "string", "<ROW a&b=\"v\"/>"),
         Refused{"not well-formed"}},
        {"a name with an undeclared prefix", withField("x:y", "string", "<ROW x:y=\"v\"/>"),
         Refused{"not well-formed"}},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + head + "<ROW s=\"v\"/>" + tail,
         Refused{"not well-formed"}},
        {"a prefixed packet closed without its prefix",
         "<p:DATAPACKET xmlns:p=\"u\">" + metadata.mid(12) + "<ROWDATA><ROW s=\"v\"/>" + tail,
         Refused{"not well-formed"}},
        {"a row after empty rows", metadata + "<ROWDATA/><ROW s=\"v\"/>" + tail,
         Refused{"unexpected element <ROW>"}},
        {"rows under a prefixed ROWDATA first",
         metadata +
             "<p:ROWDATA xmlns:p=\"u\"><ROW s=\"hidden\"/></p:ROWDATA><ROWDATA><ROW "
             "s=\"v\"/>" +
             tail,
         Rows{{"hidden", "v"}}},
        {"a value by a document type's default",
         "<!DOCTYPE DATAPACKET [<!ATTLIST ROW s CDATA \"dflt\">]>" + head + "<ROW/>" + tail,
         Rows{{"dflt"}}},
        {"a row state by a document type's default",
         "<!DOCTYPE DATAPACKET [<!ATTLIST ROW RowState CDATA \"4\">]>" + head + "<ROW s=\"a\"/>" +
             tail,
         Rows{{"a"}, RowStatus::Inserted}},
        {"the plain form", head + "<ROW s=\"a\"/>\n<ROW s='b&amp;&#233;'></ROW>" + tail,
         Rows{{"a", QStringLiteral("b&\u00E9")}}},
        // What an encoding cannot decode is refused in every encoding, as in UTF-8.
        {"UTF-8, half of a pair", head + "<ROW s=\"a\xED\xA0\x80\"/>" + tail,
         Refused{"incorrectly encoded"}},
        {"UTF-16, a pair", wide(wideHead + "<ROW s=\"a" + pair + "\"/>" + wideTail, 2),
         Rows{{"a" + pair}}},
        {"UTF-16, the first half of a pair",
         wide(wideHead + "<ROW s=\"a" + pair.front() + "b\"/>" + wideTail, 2),
         Refused{"not valid UTF-16"}},
        {"UTF-16, the second half of a pair last",
         wide(wideHead + "<ROW s=\"a" + pair.back() + "\"/>" + wideTail, 2),
         Refused{"not valid UTF-16"}},
        {"UTF-32, half of a pair as a character",
         wide(wideHead + "<ROW s=\"a" + pair.front() + "\"/>" + wideTail, 4),
         Refused{"not valid UTF-32"}},
        {"US-ASCII", declaring + "US-ASCII\"?>" + head + "<ROW s=\"cafe\"/>" + tail,
         Rows{{"cafe"}}},
        {"US-ASCII, a byte beyond it",
         declaring + "US-ASCII\"?>" + head + "<ROW s=\"caf\xE9\"/>" + tail,
         Refused{"not valid US-ASCII text"}},
        {"ISO-8859-1", declaring + "ISO-8859-1\"?>" + head + "<ROW s=\"caf\xE9\"/>" + tail,
         Rows{{QStringLiteral("caf\u00E9")}}},
        {"windows-1252", declaring + "windows-1252\"?>" + head + "<ROW s=\"\x80 5\"/>" + tail,
         Rows{{QStringLiteral("\u20AC 5")}}},
        {"an encoding not known", declaring + "x-unknown\"?>" + head + "<ROW s=\"a\"/>" + tail,
         Refused{"unsupported"}},
    };
    // Every case is read both ways, and the scanner's answer, a refusal's message included, must
    // equal the XML reader's whatever the expectation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral("cdsCASE.xml");
        const QString byXml =
            packet::answerOf([&] { return packet::readThroughXml(c.file, source); });
        EXPECT_EQ(packet::answerOf([&] { return parseDataPacket(c.file, source); }), byXml);
        if (const auto* refused = std::get_if<Refused>(&c.expected)) {
            // answerOf turns a refusal into text, so this checks that the scanner really throws.
            EXPECT_THROW(parseDataPacket(c.file, source), DataPacketError);
            EXPECT_TRUE(byXml.contains(QString::fromUtf8(refused->because))) << byXml.toStdString();
            EXPECT_TRUE(byXml.contains(source)) << byXml.toStdString();
            continue;
        }
        const Rows& rows = std::get<Rows>(c.expected);
        // Read again so that the rows can be checked one by one.
        const DataPacket read = parseDataPacket(c.file, source);
        QStringList values;
        for (const DataRowPtr& row : read.rows) {
            // Only field 0 is compared; a value given by a document type's default, like "dflt",
            // counts as the row's own.
            values << row->values.at(0).toString();
            EXPECT_EQ(row->status, rows.status);
        }
        EXPECT_EQ(values, rows.values);
    }
}

// Texts at the edges of what XML holds, written and read back, by the row scanner and by the
// XML reader alike.
TEST(DataPacketOneMeaning, EveryTextTheWriterTakesReadsBackCharacterForCharacter) {
    // Each text goes into a String field of 80 and into a Memo field, so both kinds of field are
    // checked; the last text is a null QString.
    const QString texts[] = {
        QStringLiteral("\uFEFFAwards Luncheon"),
        QStringLiteral("\uFEFF\uFEFF"),
        QStringLiteral("\uFEFF"),
        QStringLiteral("mid\uFEFFdle"),
        QStringLiteral("\u0085 next line, \u2028 line and \u2029 paragraph separators"),
        QStringLiteral("\u0080\u009F C1 controls and \uFDD0\uFDEF noncharacters \uFFFD"),
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F600\U0010FFFD") + QStringLiteral("z"),
        QStringLiteral(" \t\n\r leading and trailing blanks \r\n"),
        QStringLiteral("]]> <![CDATA[ &amp; &#65; \"'<>&"),
        QString(),
    };
    FieldDefs fields;
    fields.add("k", FieldType::Integer);
    fields.add("s", FieldType::String, 80);
    fields.add("m", FieldType::Memo);
    // Sized before any pointer is taken, so the addresses kept in written stay valid.
    std::vector<DataRow> rows(std::size(texts));
    std::vector<const DataRow*> written;
    for (size_t i = 0; i < rows.size(); ++i) {
        // k holds the row's index, which lets the row with k="1" be found in the written bytes.
        rows[i].values = {int(i), texts[i], texts[i]};
        written.push_back(&rows[i]);
    }
    const QByteArray file = encodeDataPacket(fields, written, {});
    // A comment among the rows leaves them to the XML reader.
    const QByteArray withComment =
        QByteArray(file).replace("\n<ROW k=\"1\"", "<!-- -->\n<ROW k=\"1\"");
    // Makes sure the replace found that row; had the writer laid out rows differently, the second
    // pass would silently repeat the first.
    ASSERT_NE(withComment, file);
    for (const QByteArray& bytes : {file, withComment}) {
        const DataPacket back = parseDataPacket(bytes, QStringLiteral("edges"));
        ASSERT_EQ(back.rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            // Values 1 and 2 are s and m, each of which must give back the text exactly.
            EXPECT_EQ(back.rows[i]->values.at(1).toString(), texts[i]);
            EXPECT_EQ(back.rows[i]->values.at(2).toString(), texts[i]);
        }
    }
    // Beyond the texts, the whole readings, with field definitions and row states, must agree.
    EXPECT_EQ(packet::describePacket(parseDataPacket(file, "edges")),
              packet::describePacket(packet::readThroughXml(file, "edges")));
}

// A long text is written many characters at a time as long as nothing in it needs escaping:
// every awkward character reads back wherever it stands, and every one the file cannot hold is
// refused wherever it stands.
TEST(DataPacketOneMeaning, AnAwkwardCharacterReadsBackOrIsRefusedWhereverItStands) {
    // Twenty characters, so each awkward character is put at 21 places, from before the first to
    // after the last.
    const QString plain = QStringLiteral("Quilters' Guild 2024");
    const QString awkward[] = {
        QStringLiteral("&"),      QStringLiteral("<"),
        QStringLiteral(">"),      QStringLiteral("\""),
        QStringLiteral("\n"),     QStringLiteral("\t"),
        QStringLiteral("\x7F"),   QStringLiteral("\u00e9"),
        QStringLiteral("\u20ac"), QString::fromUcs4(U"\U0001F600"),
    };
    // A control character, a lone first half of a pair and U+FFFF: each must make the writer throw
    // at every place.
    const QString refused[] = {QStringLiteral("\x01"), QString(QChar(0xD83D)),
                               QStringLiteral("\uFFFF")};
    FieldDefs fields;
    fields.add("s", FieldType::String, 80);
    // 10 awkward characters at 21 places give 210 rows, allocated before any pointer is taken.
    std::vector<DataRow> rows(std::size(awkward) * static_cast<size_t>(plain.size() + 1));
    std::vector<const DataRow*> written;
    for (const QString& character : awkward) {
        for (qsizetype at = 0; at <= plain.size(); ++at) {
            // written.size() counts the rows filled so far, so it is the index of the next free
            // row.
            DataRow& row = rows[written.size()];
            row.values = {QString(plain).insert(at, character)};
            written.push_back(&row);
        }
    }
    const QByteArray file = encodeDataPacket(fields, written, {});
    // A comment right after ROWDATA leaves every row to the XML reader.
    const QByteArray byXml = QByteArray(file).replace("<ROWDATA>", "<ROWDATA><!-- -->");
    for (const QByteArray& bytes : {file, byXml}) {
        const DataPacket back = parseDataPacket(bytes, QStringLiteral("awkward"));
        ASSERT_EQ(back.rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(back.rows[i]->values.at(0).toVariant(), rows[i].values[0].toVariant()) << i;
    }
    for (const QString& character : refused) {
        for (qsizetype at = 0; at <= plain.size(); ++at) {
            DataRow row;
            row.values = {QString(plain).insert(at, character)};
            // One row at a time, so the refusal can only come from this place; on failure the code
            // unit and place are printed.
            EXPECT_THROW(encodeDataPacket(fields, {&row}, {}), DataPacketError)
                << int(character.front().unicode()) << " at " << at;
        }
    }
}

// What the writer cannot write so that it reads back is refused before a byte is written,
// naming the field and the row.
TEST(DataPacketOneMeaning, TheWriterRefusesTextAndNamesThatWouldNotReadBack) {
    // Each case writes a good row and then a bad one through a field named fieldName; the writer
    // must refuse with a message holding because.
    const struct {
        const char* name;
        QString fieldName;
        QString text;
        // Code points are named in decimal: U+FFFE appears as character 65534.
        const char* because;
    } cases[] = {
        {"half of a pair, first", "s", QStringLiteral("a") + QChar(0xD83D) + "b", "half of a"},
        {"half of a pair, second", "s", QStringLiteral("a") + QChar(0xDE00), "half of a"},
        {"a pair the wrong way round", "s", QString(QChar(0xDE00)) + QChar(0xD83D), "half of a"},
        {"U+FFFE", "s", QStringLiteral("a\uFFFE"), "character 65534"},
        {"U+FFFF", "s", QStringLiteral("\uFFFF"), "character 65535"},
        {"a field named as a namespace declaration", "xmlns", "v", "'xmlns'"},
        {"a field named as the row state", "RowState", "v", "'RowState'"},
        {"a name longer than the XML reader takes", QString(4097, QLatin1Char('n')), "v",
         "cannot be used"},
    };
    const QString path = QStringLiteral("cdsWRITTEN.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The file is closed at the end of the block, so it holds these bytes before the write
            // is tried.
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("held before");
        }
        FieldDefs fields;
        fields.add("k", FieldType::Integer);
        // The case's name is given to this field, so a forbidden name must be refused even with an
        // acceptable text such as "v".
        fields.add(c.fieldName, FieldType::String, 20);
        DataRow good;
        good.values = {1, QStringLiteral("fine")};
        DataRow bad;
        bad.values = {2, c.text};
        // Stays empty when nothing is thrown, which makes the check below fail.
        QString message;
        try {
            // The good row comes first, so a refusal must leave no partly written file.
            writeDataPacketFile(path, fields, {&good, &bad}, {});
        } catch (const DataPacketError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.because))) << message.toStdString();
        // Only the text cases are checked to name the field and the row, the row being named by
        // its k value.
        if (c.fieldName == u"s")
            EXPECT_TRUE(message.contains("'s' of row 2 (k 2)")) << message.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The earlier bytes are unchanged: nothing was written, not even the good row.
        EXPECT_EQ(after.readAll(), QByteArray("held before"));
    }
}

} // namespace
