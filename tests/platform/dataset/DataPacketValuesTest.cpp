// Values read from a packet's rows are the same whichever way the rows are read: straight
// from the bytes when they are in the plain form this program writes, or by the XML reader
// when anything else (here a comment between the rows) stands among them.
#include "MemoryLimitedChild.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <optional>

using namespace pavilo::data;

namespace {

struct ValueCase {
    const char* name;
    const char* fieldType; // the FIELD element's attributes after attrname
    QByteArray written;    // the attribute as it stands in the file, quotes included
    QVariant expected;     // null: the file is refused
};

QByteArray packet(const ValueCase& c, const QByteArray& betweenRows) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS><FIELD attrname=\"k\" fieldtype=\"i4\"/><FIELD attrname=\"v\" " +
           QByteArray(c.fieldType) +
           "/></FIELDS><PARAMS/></METADATA><ROWDATA>\n<ROW k=\"1\" v=" + c.written + "/>" +
           betweenRows + "\n<ROW k=\"2\"/>\n</ROWDATA></DATAPACKET>\n";
}

// The second field's value in the first row, or nothing when the file is refused.
std::optional<QVariant> firstValue(const QByteArray& file) {
    try {
        const DataPacket read = parseDataPacket(file, QStringLiteral("values"));
        if (read.rows.size() != 2)
            return QVariant(QStringLiteral("<%1 rows>").arg(read.rows.size()));
        return read.rows.front()->values.at(1);
    } catch (const DataPacketError&) {
        return std::nullopt;
    }
}

TEST(DataPacketValues, ReadAlikeFromPlainRowsAndThroughTheXmlReader) {
    const QString longText = QString(40000, QChar(0x65E5)) + QStringLiteral("\u00E9 end");
    const QByteArray longAscii(300000, 'x');
    const QByteArray blobBase64 = QByteArray("\x00\x01\xFE\xFFpavilo", 10).toBase64();
    const ValueCase cases[] = {
        {"plain text", "fieldtype=\"string\" WIDTH=\"40\"", "\"Quilt Show\"", "Quilt Show"},
        {"empty text", "fieldtype=\"string\" WIDTH=\"40\"", "\"\"", ""},
        {"two-byte letters", "fieldtype=\"string\" WIDTH=\"40\"", "\"Caf\xC3\xA9 M\xC3\xBCller\"",
         QStringLiteral("Caf\u00E9 M\u00FCller")},
        {"three-byte letters", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\"", QStringLiteral("\u65E5\u672C \u20AC")},
        {"letters beyond the basic plane", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"a\xF0\x9F\x98\x80z\"", QStringLiteral("a") + QString::fromUcs4(U"\U0001F600z")},
        {"named entities", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"&lt;b&gt; &amp; &quot;q&quot; &apos;p&apos;\"", "<b> & \"q\" 'p'"},
        {"character references", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"&#233;&#x20AC;&#x1F600;&#10;\"",
         QStringLiteral("\u00E9\u20AC") + QString::fromUcs4(U"\U0001F600") + "\n"},
        {"entities among multi-byte letters", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"\xC3\xA9&amp;\xE6\x97\xA5\"", QStringLiteral("\u00E9&\u65E5")},
        {"markup-like text", "fieldtype=\"string\" WIDTH=\"40\"", "\"&lt;![CDATA[x]]&gt; ]]> a>b\"",
         "<![CDATA[x]]> ]]> a>b"},
        {"single quotes", "fieldtype=\"string\" WIDTH=\"40\"", "'say \"hi\"'", "say \"hi\""},
        {"long multi-byte text", "fieldtype=\"string\" WIDTH=\"90000\"",
         "\"" + longText.toUtf8() + "\"", longText},
        {"long plain memo", "fieldtype=\"bin.hex\" SUBTYPE=\"Text\"", "\"" + longAscii + "\"",
         QString::fromLatin1(longAscii)},
        {"memo with line breaks", "fieldtype=\"bin.hex\" SUBTYPE=\"Text\"", "\"one&#13;&#10;two\"",
         "one\r\ntwo"},
        {"integer", "fieldtype=\"i4\"", "\"-2147483648\"", QVariant(int(-2147483647 - 1))},
        {"integer by reference", "fieldtype=\"i4\"", "\"&#52;2\"", 42},
        {"large integer", "fieldtype=\"i8\"", "\"9223372036854775807\"",
         Q_INT64_C(9223372036854775807)},
        {"float", "fieldtype=\"r8\"", "\"1.5E10\"", 1.5e10},
        {"boolean", "fieldtype=\"boolean\"", "\"TRUE\"", true},
        {"decimal", "fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"", "\"-12.50\"", "-12.5"},
        {"date", "fieldtype=\"date\"", "\"20240229\"", QDate(2024, 2, 29)},
        {"date and time", "fieldtype=\"dateTime\"", "\"20240301T10:00:00007\"",
         QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 7))},
        {"blob", "fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"", "\"" + blobBase64 + "\"",
         QByteArray("\x00\x01\xFE\xFFpavilo", 10)},
        {"integer in wide digits", "fieldtype=\"i4\"", "\"\xEF\xBC\x91\xEF\xBC\x92\"", QVariant()},
        {"invalid UTF-8", "fieldtype=\"string\" WIDTH=\"40\"", "\"caf\xE9\"", QVariant()},
        {"a character XML does not allow", "fieldtype=\"string\" WIDTH=\"40\"",
         "\"a\xEF\xBF\xBEz\"", QVariant()},
        {"a control character", "fieldtype=\"string\" WIDTH=\"40\"", "\"a\x01z\"", QVariant()},
        {"an unknown entity", "fieldtype=\"string\" WIDTH=\"40\"", "\"&euro;\"", QVariant()},
        {"an unclosed value", "fieldtype=\"string\" WIDTH=\"40\"", "\"abc/>", QVariant()},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> plain = firstValue(packet(c, ""));
        const std::optional<QVariant> byXml = firstValue(packet(c, "<!-- between -->"));
        if (c.expected.isNull()) {
            EXPECT_FALSE(plain.has_value());
            EXPECT_FALSE(byXml.has_value());
            continue;
        }
        ASSERT_TRUE(plain.has_value());
        ASSERT_TRUE(byXml.has_value());
        EXPECT_EQ(plain->metaType(), c.expected.metaType());
        EXPECT_EQ(*plain, c.expected);
        EXPECT_EQ(plain->metaType(), byXml->metaType());
        EXPECT_EQ(*plain, *byXml);
    }
}

// Values that repeat down a column, or differ from the last ones in a byte or in their field
// only, read as written in every row.
TEST(DataPacketValues, ValuesRepeatingDownAColumnReadAsWrittenInEveryRow) {
    const QList<QByteArray> texts = {"abc", "abd", "abc", "ab\xC3\xA9", "abe",     "abc",
                                     "abf", "abd", "",    "abc",        "&#97;bc", "abc"};
    const QList<QByteArray> numbers = {"10", "11", "10", "12", "13", "14",
                                       "10", "15", "11", "10", "16", "17"};
    QByteArray rows;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // "n" and "c" hold the same bytes in fields of other kinds.
        rows += "<ROW s=\"" + texts[i] + "\" n=\"" + numbers[i] + "\" c=\"" + numbers[i] +
                "\" d=\"2024030" + QByteArray::number(1 + i % 2) + "\"/>\n";
    }
    const QByteArray file = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"s\" fieldtype=\"string\" WIDTH=\"10\"/>"
                            "<FIELD attrname=\"n\" fieldtype=\"i4\"/>"
                            "<FIELD attrname=\"c\" fieldtype=\"string\" WIDTH=\"10\"/>"
                            "<FIELD attrname=\"d\" fieldtype=\"date\"/>"
                            "</FIELDS></METADATA><ROWDATA>\n" +
                            rows + "</ROWDATA></DATAPACKET>";
    const DataPacket read = parseDataPacket(file, QStringLiteral("repeats"));
    ASSERT_EQ(read.rows.size(), static_cast<size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const RowValues& values = read.rows[static_cast<size_t>(i)]->values;
        const QString text =
            texts[i] == "&#97;bc" ? QStringLiteral("abc") : QString::fromUtf8(texts[i]);
        EXPECT_EQ(values.at(0), QVariant(text));
        EXPECT_EQ(values.at(1), QVariant(numbers[i].toInt()));
        EXPECT_EQ(values.at(2), QVariant(QString::fromLatin1(numbers[i])));
        EXPECT_EQ(values.at(3), QVariant(QDate(2024, 3, 1 + static_cast<int>(i % 2))));
    }
}

// A field named in the row in another case, or with letters beyond ASCII, is found as the
// XML reader finds it.
TEST(DataPacketValues, FieldNamesAreFoundAsTheXmlReaderFindsThem) {
    const struct {
        const char* name;
        QByteArray attrname;
        QByteArray inRow;
    } cases[] = {
        {"same spelling", "size", "size"},
        {"other case", "size", "SIZE"},
        {"multi-byte name",
         "gr\xC3\xB6\xC3\x9F"
         "e",
         "gr\xC3\xB6\xC3\x9F"
         "e"},
        {"multi-byte name in other case",
         "gr\xC3\xB6\xC3\x9F"
         "e",
         "GR\xC3\x96\xC3\x9F"
         "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QByteArray& between : {QByteArray(), QByteArray("<!-- x -->")}) {
            const QByteArray file =
                "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"k\" "
                "fieldtype=\"i4\"/><FIELD attrname=\"" +
                c.attrname + "\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW k=\"1\" " +
                c.inRow + "=\"7\"/>" + between + "</ROWDATA></DATAPACKET>";
            const DataPacket read = parseDataPacket(file, QStringLiteral("names"));
            ASSERT_EQ(read.rows.size(), 1u);
            EXPECT_EQ(read.rows.front()->values.at(1), QVariant(7));
        }
    }
}

// A large file is read without a second copy of its whole text: with the address space
// limited to less than twice the file's size beyond what the file already takes, it is read
// all the same. (Run in a child process, so that the limit binds nothing else.)
TEST(DataPacketValues, ALargeFileIsReadWithoutACopyOfItsWholeText) {
    constexpr qsizetype fileSize = 48 * 1024 * 1024;
    QByteArray file = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"k\" "
                      "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>\n<ROW k=\"1\"/>";
    const QByteArray tail = "\n<ROW k=\"2\"/>\n</ROWDATA></DATAPACKET>\n";
    file.append(fileSize - file.size() - tail.size(), '\n');
    file.append(tail);
    const auto lessThanACopy = [](rlim_t now) { return now + fileSize * 2 / 3; };
    const int outcome = pavilo::test::inAChildWithMemoryLimit(lessThanACopy, [&] {
        try {
            const DataPacket read = parseDataPacket(file, QStringLiteral("large"));
            return read.rows.size() == 2 ? 0 : 1;
        } catch (...) {
            return 2;
        }
    });
    EXPECT_EQ(outcome, 0);
}

} // namespace
