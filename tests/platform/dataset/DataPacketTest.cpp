/*
 * Tests the data-packet XML reader and writer, both directly through encodeDataPacket,
 * parseDataPacket, readDataPacketFile and writeDataPacketFile, and through ClientDataSet's file,
 * journal and change-log paths. Round trips check that every field kind, including nulls, awkward
 * text and values at the ends of their ranges, reads back as written and that a resave is
 * byte-identical. Malformed files and refused values must throw DataPacketError with a message
 * that names the file, the row and the field and gives the position. A failed read or write must
 * leave the file on disk as it was, with no leftover side files.
 */
#include "platform/dataset/DataPacket.h"

#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValues.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace pavilo::data;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One field of every kind.
void defineEveryKind(FieldDefs& d) {
    // Clears first so a dataset's existing definitions don't add to these; the fourteen fields
    // defined here are what the fieldCount check of 14 expects.
    d.clear();
    d.add("s", FieldType::String, 80, true);
    d.add("si", FieldType::SmallInt);
    d.add("i", FieldType::Integer);
    d.add("li", FieldType::LargeInt);
    d.add("b", FieldType::Boolean);
    d.add("f", FieldType::Float);
    d.add("c", FieldType::Currency);
    // Size 4 with precision 18 is what shows up in the file as DECIMALS="4" WIDTH="18" in the
    // first test.
    FieldDef& bcd = d.add("n", FieldType::Bcd, 4);
    bcd.precision = 18;
    d.add("d", FieldType::Date);
    d.add("t", FieldType::Time);
    d.add("dt", FieldType::DateTime);
    d.add("ts", FieldType::TimeStamp);
    d.add("m", FieldType::Memo);
    d.add("bl", FieldType::Blob);
}

// Builds one value per field in defineEveryKind's order, so index i of the list feeds field i.
// Shifting each value by n makes the rows differ; for example, n = 2 adds 1e300 to the float and
// gives the time 23:59:58.997.
QVariantList sampleRow(int n) {
    QByteArray blob;
    for (int i = 0; i < 256; ++i)
        blob.append(static_cast<char>((i * 7 + n) & 0xFF));
    // The text mixes XML specials, quotes and non-Latin characters, so it has to be escaped on
    // write and restored on read.
    return {QStringLiteral("quote \" apos ' <tag> & amp; Ünïcødé 日本 %1").arg(n),
            -32768 + n,
            2147483647 - n,
            Q_INT64_C(-9223372036854775807) + n,
            n % 2 == 0,
            0.1 + n * 1e-17 + 1e300 * (n == 2),
            QVariant::fromValue(pavilo::Currency::fromRaw(Q_INT64_C(-922337203685477) + n)),
            QStringLiteral("-12345678901234.5678"),
            QDate(1899 + n, 12, 31),
            QTime(23, 59, 58, 999 - n),
            QDateTime(QDate(2024, 2, 29), QTime(0, 0, n, 7)),
            QDateTime(QDate(1, 1, 1), QTime(12, 0)),
            QStringLiteral("line one\nline two\r\n\ttabbed \"x\" </ROW> ]]>"),
            blob};
}

// Writes three sample rows and a nearly-null row, reopens the file and compares every value. It
// then resaves and requires the very same bytes.
TEST(DataPacket, EveryKindNullsAndAwkwardTextSurviveAndResaveIsByteIdentical) {
    const QString path = QDir::current().filePath("cdsALL.xml");
    {
        ClientDataSet ds(QStringLiteral("writer"));
        defineEveryKind(ds.fieldDefs());
        ds.createDataSet();
        for (int n = 0; n < 3; ++n) {
            ds.append();
            const QVariantList row = sampleRow(n);
            for (int i = 0; i < row.size(); ++i)
                ds.field(i).setValue(row[i]);
            ds.post();
        }
        // Field s is required, so even this otherwise null row must set it before post.
        ds.append(); // a row of nulls but the required text
        ds.fieldByName("s").setAsString("only");
        ds.post();
        // Merged before saving, so the file holds plain rows and no pending changes.
        ds.mergeChangeLog();
        ds.saveToFile(path);
    }
    ClientDataSet back(QStringLiteral("reader"));
    back.setFileName(path);
    back.open();
    // Three sample rows plus the null row give four records.
    ASSERT_EQ(back.recordCount(), 4);
    ASSERT_EQ(back.fieldCount(), 14);
    EXPECT_EQ(back.fieldByName("s").size(), 80);
    EXPECT_TRUE(back.fieldByName("s").required);
    EXPECT_EQ(back.fieldByName("c").dataType(), FieldType::Currency);
    EXPECT_EQ(back.fieldByName("n").size(), 4);
    EXPECT_EQ(back.fieldByName("n").precision, 18);
    // Reads the rows back in the order they were appended, using next() to step through the first
    // three.
    for (int n = 0; n < 3; ++n) {
        const QVariantList row = sampleRow(n);
        for (int i = 0; i < row.size(); ++i) {
            const Field& f = back.field(i);
            EXPECT_EQ(f.value(), row[i]) << "row " << n << " field " << f.fieldName().toStdString()
                                         << " got " << f.asString().toStdString();
        }
        back.next();
    }
    // After three next() calls the cursor stands on the fourth row. Its field 0 holds "only", so
    // the null check starts at 1.
    for (int i = 1; i < back.fieldCount(); ++i)
        EXPECT_TRUE(back.field(i).isNull()) << back.field(i).fieldName().toStdString();

    // The reader's own save must reproduce the writer's bytes exactly, with nothing reordered or
    // reformatted.
    const QByteArray first = readAll(path);
    const QString again = QDir::current().filePath("cdsALL2.xml");
    back.saveToFile(again);
    EXPECT_EQ(readAll(again), first);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    // A Currency field is stored as r8 with the Money subtype, not as a type of its own.
    EXPECT_TRUE(first.contains("<FIELD attrname=\"c\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"));
    EXPECT_TRUE(first.contains("fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"18\""));
    EXPECT_TRUE(first.contains("fieldtype=\"bin.hex\" SUBTYPE=\"Text\""));
    // This is row 0's dt value: 29 Feb 2024, zero seconds and 7 milliseconds, in the text form the
    // writer uses.
    EXPECT_TRUE(first.contains("dt=\"20240229T00:00:00007\""));
}

// Each double must be written in the text that Qt's shortest 'g' form gives and must parse back to
// the same value.
TEST(DataPacket, FloatsKeepTheirShortestFormAndReadBackExactly) {
    std::vector<double> cases{0.0,
                              -0.0,
                              1.0,
                              -1.5,
                              0.1,
                              1e-4,
                              1.5e-5,
                              1e-5,
                              2.5e-3,
                              100.0,
                              1e15,
                              1e16,
                              1e17,
                              1e20,
                              1e21,
                              1e22,
                              5e-324,
                              1e300,
                              -1e-300,
                              206400000,
                              123456789012345678.0,
                              1.7976931348623157e308,
                              1.0 / 3};
    // The fixed seed 7 makes the 2000 random bit patterns the same on every run. Patterns that
    // form NaN or an infinity are dropped by the isfinite check.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const quint64 bits = random();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            cases.push_back(d);
    }
    FieldDefs fields;
    fields.add("f", FieldType::Float);
    // The rows vector is sized up front and never grows, so the pointers kept in rowList stay
    // valid.
    std::vector<DataRow> rows(cases.size());
    std::vector<const DataRow*> rowList;
    for (size_t i = 0; i < cases.size(); ++i) {
        rows[i].values = {cases[i]};
        rowList.push_back(&rows[i]);
    }
    // No deleted rows are passed, so the packet holds only the current values.
    const QByteArray bytes = encodeDataPacket(fields, rowList, {});
    const DataPacket back = parseDataPacket(bytes, QStringLiteral("floats"));
    ASSERT_EQ(back.rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // The form Qt's shortest 'g' gives is the form earlier files were written in.
        const QByteArray expected =
            "f=\"" + QString::number(cases[i], 'g', QLocale::FloatingPointShortest).toLatin1() +
            "\"/>";
        EXPECT_TRUE(bytes.contains(expected)) << expected.toStdString();
        // When the case is zero the expected value is +0.0. Since -0.0 == 0.0, the sign of a zero
        // read back is not checked.
        EXPECT_EQ(back.rows[i]->values[0].toDouble(), cases[i] == 0 ? 0.0 : cases[i]);
    }
}

// An edit, a delete and an insert after a merge must survive a save and load as three pending
// changes, and cancelling them must restore the merged rows.
TEST(DataPacket, PendingChangesAreKeptInTheFile) {
    const QString path = QDir::current().filePath("cdsLOG.xml");
    {
        ClientDataSet ds(QStringLiteral("log"));
        ds.fieldDefs().add("k", FieldType::Integer);
        ds.fieldDefs().add("v", FieldType::String, 10);
        ds.createDataSet();
        for (int k = 1; k <= 3; ++k) {
            ds.append();
            ds.fieldByName("k").setAsInteger(k);
            ds.fieldByName("v").setAsString(QStringLiteral("v%1").arg(k));
            ds.post();
        }
        ds.mergeChangeLog();
        ds.first();
        ds.edit();
        ds.fieldByName("v").setAsString("changed");
        ds.post();
        ds.next();
        // After next() the cursor is on k = 2, so that row is the one deleted.
        ds.deleteRecord();
        ds.append();
        ds.fieldByName("k").setAsInteger(4);
        ds.post();
        // The three pending changes are the edit of k = 1, the delete of k = 2 and the insert of k
        // = 4.
        ASSERT_EQ(ds.changeCount(), 3);
        ds.saveToFile(path);
    }
    ClientDataSet back(QStringLiteral("back"));
    back.loadFromFile(path);
    EXPECT_EQ(back.changeCount(), 3);
    // Three merged rows, minus the deleted one, plus the inserted one, leave three records.
    EXPECT_EQ(back.recordCount(), 3);
    back.first();
    // The edited row still carries its value from before the edit, "v1", read back from the file.
    EXPECT_EQ(back.fieldByName("v").oldValue().toString(), "v1");
    back.cancelUpdates();
    // Ordering by k makes the comparison independent of where the cancelled changes leave the
    // rows.
    back.setIndexFieldNames("k");
    QStringList values;
    for (back.first(); !back.eof(); back.next())
        values << back.fieldByName("v").asString();
    EXPECT_EQ(values, (QStringList{"v1", "v2", "v3"}));
}

// One file body for the error test and a piece of the message it must produce.
struct BadInput {
    const char* name;
    QByteArray content;
    const char* expected; // part of the message
};

TEST(DataPacket, MalformedAndTruncatedFilesGiveClearErrors) {
    // A valid header with an i4 field a and a date field d. The cases append broken row data to it
    // or replace it entirely.
    const QByteArray head =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
        "<METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"d\" fieldtype=\"date\"/></FIELDS><PARAMS/></METADATA>";
    // Each case is expected to fail to open. "bad date" names row 2 because its first row is
    // valid. "blank field name" uses a character reference to a newline, which counts as no name.
    // "duplicate field" shows that names differing only in case clash.
    const BadInput cases[] = {
        {"empty", "", "empty"},
        {"not xml", "hello world", "not well-formed"},
        {"truncated", head + "<ROWDATA><ROW a=\"1\"/><ROW a=", "truncated"},
        {"cut before rows", head, "truncated"},
        {"wrong root", "<?xml version=\"1.0\"?><PACKET/>", "<PACKET>"},
        {"no metadata", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>", "before <METADATA>"},
        {"no rowdata", head + "</DATAPACKET>", "no <ROWDATA>"},
        {"bad integer", head + "<ROWDATA><ROW a=\"x1\"/></ROWDATA></DATAPACKET>",
         "row 1: \"x1\" is not a valid value for field 'a'"},
        {"bad date", head + "<ROWDATA><ROW a=\"1\"/><ROW d=\"20231301\"/></ROWDATA></DATAPACKET>",
         "row 2"},
        {"unknown field", head + "<ROWDATA><ROW z=\"1\"/></ROWDATA></DATAPACKET>",
         "'z' names no field"},
        {"unknown type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" "
         "fieldtype=\"nested\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "unsupported fieldtype"},
        {"field without name",
         "<DATAPACKET><METADATA><FIELDS><FIELD "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "no attrname"},
        {"blank field name",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"&#10;\" "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "no attrname"},
        {"duplicate field",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"i4\"/><FIELD "
         "attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "defined twice"},
        {"bad row state", head + "<ROWDATA><ROW RowState=\"3\" a=\"1\"/></ROWDATA></DATAPACKET>",
         "unknown RowState"},
        {"orphan modify", head + "<ROWDATA><ROW RowState=\"8\" a=\"1\"/></ROWDATA></DATAPACKET>",
         "without the original"},
        {"mismatched tags", head + "<ROWDATA><ROW a=\"1\"></ROWDATA></DATAPACKET>",
         "not well-formed"},
        {"bad entity", head + "<ROWDATA><ROW a=\"&bogus;\"/></ROWDATA></DATAPACKET>",
         "not well-formed"},
        {"trailing element", head + "<ROWDATA/></DATAPACKET><MORE/>", "not well-formed"},
        {"repeated attribute", head + "<ROWDATA><ROW a=\"1\" a=\"2\"/></ROWDATA></DATAPACKET>",
         "not well-formed"},
        {"attributes run together",
         head + "<ROWDATA><ROW a=\"1\"d=\"20240101\"/></ROWDATA></DATAPACKET>", "not well-formed"},
        {"character zero", head + "<ROWDATA><ROW a=\"&#0;\"/></ROWDATA></DATAPACKET>",
         "not well-formed"},
        {"element after the rows", head + "<ROWDATA><ROW a=\"1\"/></ROWDATA><MORE/></DATAPACKET>",
         "<MORE>"},
        {"truncated after the rows", head + "<ROWDATA><ROW a=\"1\"/></ROWDATA>", "truncated"},
        {"money beyond its range",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"m\" fieldtype=\"r8\" "
         "SUBTYPE=\"Money\"/></FIELDS></METADATA><ROWDATA><ROW m=\"1e81\"/></ROWDATA>"
         "</DATAPACKET>",
         "\"1e81\" is not a valid value for field 'm'"},
    };
    // Each case writes its bytes to its own file, opens it through a dataset and checks the error
    // text.
    for (const BadInput& c : cases) {
        const QString path = QDir::current().filePath(QStringLiteral("bad-%1.xml").arg(c.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        ClientDataSet ds(QStringLiteral("bad"));
        ds.setFileName(path);
        try {
            ds.open();
            // Reached only if open() didn't throw, which counts as a failure.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DataPacketError& e) {
            // The message must carry the file's path as well as the expected detail.
            EXPECT_TRUE(e.message().contains(path)) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << e.message().toStdString();
        }
        // A refused file leaves the dataset closed, and the file's bytes must be exactly what was
        // written.
        EXPECT_FALSE(ds.active());
        EXPECT_EQ(readAll(path), c.content) << c.name << ": the file was changed";
    }
}

// A refusal shows the file's name, the field's name and the value as they are, also where
// they hold what a message is built with ("%1"), and says where in the file it stopped.
TEST(DataPacket, ARefusalShowsNamesAndValuesAsTheyAre) {
    // Splices name, type and rows into the packet unescaped. That lets a case inject markup: the
    // "a field's name" case closes one FIELD and opens a second with the same name, and the "a
    // size" case adds a WIDTH attribute.
    const auto withField = [](const QByteArray& name, const QByteArray& type,
                              const QByteArray& rows) {
        return "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"" + name + "\" fieldtype=\"" +
               type + "\"/></FIELDS></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    };
    // Every expected text contains %1 or %2 literally. The message must show them as they are, not
    // replaced as by QString::arg.
    const struct {
        const char* name;
        QByteArray content;
        const char* expected;
    } cases[] = {
        {"a value", withField("n", "i4", "<ROW n=\"%1x\"/>"),
         "row 1: \"%1x\" is not a valid value for field 'n' (ftInteger)"},
        {"a field's name", withField("n%1\" fieldtype=\"i4\"/><FIELD attrname=\"n%1", "i4", ""),
         "field 'n%1' is defined twice"},
        {"a size", withField("s\" WIDTH=\"%1", "string", ""), "WIDTH=\"%1\" is not a size"},
        {"a row state", withField("n", "i4", "<ROW RowState=\"%1\" n=\"1\"/>"),
         "RowState \"%1\" is not a number"},
        {"a type", withField("n%1", "x%2", ""),
         "field 'n%1' has the unsupported fieldtype \"x%2\""},
        {"not XML", "<DATAPACKET>%1", "the file ends too early"},
    };
    // The folder and the file names carry %1 as well, so the path too must appear in the message
    // unchanged.
    const QString folder = QDir::current().filePath(QStringLiteral("pct%1dir"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each message must end with the position where reading stopped, as "(line N, column M)".
    const QRegularExpression position(QStringLiteral("\\(line [0-9]+, column [0-9]+\\)$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses this path; opening it WriteOnly truncates what the previous case left.
        const QString path = folder + QStringLiteral("/cdsPCT%1.xml");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QString message;
        try {
            // If this doesn't throw, message stays empty and the startsWith check below fails.
            readDataPacketFile(path);
        } catch (const DataPacketError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith("Cannot read data file \"" + path + "\": "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        EXPECT_TRUE(position.match(message).hasMatch()) << message.toStdString();
    }
}

// Rows in each form a file may hold them, as the XML rules read them: entities and character
// references resolved, white space inside a value turned into blanks, either quote, open and
// close tags, comments and blanks between rows, a byte-order mark, another declared encoding.
TEST(DataPacket, RowsInEveryFormReadAsTheXmlRulesSay) {
    const QByteArray declaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"a\" fieldtype=\"i4\"/>"
                            "<FIELD attrname=\"s\" fieldtype=\"string\" WIDTH=\"60\"/>"
                            "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>\n";
    const struct {
        const char* name;
        QByteArray file;
        // A null text marks a case whose file must be refused rather than read.
        QString text; // s of the second row; the first is always a=1 s="x"
    } cases[] = {
        {"plain", declaration + head + "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"a>b\"/>" + tail,
         "a>b"},
        {"entities",
         declaration + head +
             "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"&lt;a&gt; &amp; &quot;q&quot; &apos;p&apos; "
             "&#233;&#x20AC;&#x1F600;\"/>" +
             tail,
         QStringLiteral("<a> & \"q\" 'p' \u00E9\u20AC") + QString::fromUcs4(U"\U0001F600")},
        {"single quotes",
         declaration + head + "<ROW a='1' s='x'/><ROW a='2' s='say \"hi\"'/>" + tail, "say \"hi\""},
        {"open and close tags",
         declaration + head + "<ROW a=\"1\" s=\"x\"></ROW>\n  <ROW a=\"2\" s=\"y\"></ROW>" + tail,
         "y"},
        {"blanks in the tag",
         declaration + head + "<ROW a=\"1\" s=\"x\"/><ROW\n  a = \"2\"\ts=\"y\" />" + tail, "y"},
        {"white space in a value",
         declaration + head + "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"a\tb\nc\r\nd\"/>" + tail,
         "a b c d"},
        {"references to white space",
         declaration + head + "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"a&#9;b&#10;c\"/>" + tail,
         "a\tb\nc"},
        {"comment between rows",
         declaration + head +
             "<ROW a=\"1\" s=\"x\"/><!-- <ROW a=\"9\"/> --><ROW a=\"2\" s=\"y\"/>" + tail,
         "y"},
        {"byte-order mark",
         "\xEF\xBB\xBF" + declaration + head +
             "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"\xC3\xA9\"/>" + tail,
         QStringLiteral("\u00E9")},
        {"declared Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head +
             "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"caf\xE9\"/>" + tail,
         QStringLiteral("caf\u00E9")},
        {"not UTF-8 without a declaration",
         "<?xml version=\"1.0\"?>" + head + "<ROW a=\"1\" s=\"x\"/><ROW a=\"2\" s=\"caf\xE9\"/>" +
             tail,
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This is the undeclared, non-UTF-8 case. The Latin-1 byte is not valid UTF-8, so parsing
        // must throw.
        if (c.text.isNull()) {
            EXPECT_THROW(parseDataPacket(c.file, QStringLiteral("rows")), DataPacketError);
            continue;
        }
        const DataPacket packet = parseDataPacket(c.file, QStringLiteral("rows"));
        // The comment inside the "comment between rows" case must not yield a third row.
        ASSERT_EQ(packet.rows.size(), 2u);
        EXPECT_EQ(packet.rows[0]->values[0].toInt(), 1);
        EXPECT_EQ(packet.rows[0]->values[1].toString(), "x");
        EXPECT_EQ(packet.rows[1]->values[0].toInt(), 2);
        // The white-space case expects tab, newline and CRLF to each become one blank. The
        // "references to white space" case expects tab and newline written as character references
        // to be kept.
        EXPECT_EQ(packet.rows[1]->values[1].toString(), c.text);
    }
}

// A missing file gives an exact message. Opening must not create the file, and loadFromFile must
// refuse it too.
TEST(DataPacket, MissingFileNamesTheFileAndIsNotCreated) {
    const QString path = QDir::current().filePath("cdsMISSING.xml");
    ClientDataSet ds(QStringLiteral("missing"));
    ds.setFileName(path);
    try {
        ds.open();
        FAIL();
    } catch (const DataPacketError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Cannot open data file \"%1\": the file does not exist").arg(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(ds.loadFromFile(path), DataPacketError);
}

// A save that fails, whether from the size limit or from a refused control character, must leave
// the previously saved bytes and no cdsKEEP.xml.* side files.
TEST(DataPacket, FailedWriteLeavesTheFileUntouched) {
    const QString path = QDir::current().filePath("cdsKEEP.xml");
    ClientDataSet ds(QStringLiteral("keep"));
    ds.fieldDefs().add("text", FieldType::Memo);
    ds.createDataSet();
    ds.append();
    ds.fieldByName("text").setAsString("small");
    ds.post();
    ds.saveToFile(path);
    const QByteArray before = readAll(path);

    ds.edit();
    // 100000 characters is far beyond the 4096-byte limit set below, so the write cannot complete.
    ds.fieldByName("text").setAsString(QString(100000, QLatin1Char('x')));
    ds.post();
    {
        // The limit lasts only for this scope, so later saves are not limited.
        const ScopedFileSizeLimit limit(4096); // the disk "fills up" halfway through
        EXPECT_THROW(ds.saveToFile(path), DataPacketError);
    }
    EXPECT_EQ(readAll(path), before);

    ds.edit();
    // The \x07 bell character is refused by the writer. The message must say "control character",
    // and the earlier file must stay intact.
    ds.fieldByName("text").setAsString(QStringLiteral("bell \x07 here"));
    ds.post();
    try {
        ds.saveToFile(path);
        FAIL();
    } catch (const DataPacketError& e) {
        EXPECT_TRUE(e.message().contains("control character")) << e.message().toStdString();
    }
    EXPECT_EQ(readAll(path), before);
    // Any side file named after the target with a suffix counts as a leftover.
    const QStringList leftovers = QDir::current().entryList({"cdsKEEP.xml.*"}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

} // namespace

namespace {

// A refused value is named by its row's place as the file lists its rows (whether the row was
// read from the file or added since, whatever order the dataset shows) and by its first
// field, both where the change is kept in the journal and where the whole file is written.
TEST(DataPacket, ARefusedValueNamesItsRowInTheFileAndTheFile) {
    // Saves 42 rows keyed k = 1 to 42 in key order. Each case then refuses one change and expects
    // the message to give the row's place in the file as well as its key.
    const QString path = QDir::current().filePath("cdsROWS.xml");
    {
        ClientDataSet ds(QStringLiteral("rows"));
        ds.fieldDefs().add("k", FieldType::Integer);
        ds.fieldDefs().add("name", FieldType::String, 30);
        ds.createDataSet();
        for (int k = 1; k <= 42; ++k) {
            ds.append();
            ds.fieldByName("k").setAsInteger(k);
            ds.fieldByName("name").setAsString(QStringLiteral("Member %1").arg(k));
            ds.post();
        }
        ds.mergeChangeLog();
        ds.saveToFile(path);
    }
    const QByteArray before = readAll(path);
    enum class Refused { KeptInTheJournal, WrittenToTheFile };
    const struct {
        const char* what;
        Refused where;
        int key;
    } cases[] = {
        {"journal, a row read from the file", Refused::KeptInTheJournal, 17},
        {"journal, a row added since", Refused::KeptInTheJournal, 43},
        {"whole file, a row read from the file", Refused::WrittenToTheFile, 17},
        {"whole file, a row added since", Refused::WrittenToTheFile, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientDataSet ds(QStringLiteral("rows"));
        // In the journal mode the dataset opens the file by name, so mergeChangeLog is what writes
        // the change. In the other mode, saveToFile writes the whole file.
        if (c.where == Refused::KeptInTheJournal) {
            ds.setFileName(path);
            ds.open();
        } else {
            ds.loadFromFile(path); // rows from the file, written only when asked
        }
        // Sorting by name puts "Member 10" before "Member 2", so the dataset's order differs from
        // the file's.
        ds.setIndexFieldNames("name"); // shown in another order than the file's
        // Key 43 is larger than the 42 records, so it is appended as a new row. Key 17 is found
        // and edited in place.
        if (c.key > ds.recordCount()) {
            ds.append();
            ds.fieldByName("k").setAsInteger(c.key);
        } else {
            ASSERT_TRUE(ds.locate("k", c.key));
            ds.edit();
        }
        ds.fieldByName("name").setAsString(QStringLiteral("Bad\x01Name"));
        ds.post();
        QString message;
        try {
            if (c.where == Refused::KeptInTheJournal)
                ds.mergeChangeLog();
            else
                ds.saveToFile(path);
        } catch (const DataPacketError& e) {
            message = e.message();
        }
        // Keys follow file order with the appended row last, so row 17 has k 17 and the new row is
        // row 43 with k 43.
        const QString row = QStringLiteral("of row %1 (k %1):").arg(c.key);
        EXPECT_TRUE(message.contains(row)) << message.toStdString();
        EXPECT_TRUE(message.contains("'name'")) << message.toStdString();
        EXPECT_TRUE(message.contains("cdsROWS.xml")) << message.toStdString();
        EXPECT_EQ(readAll(path), before);
        // No journal file may be left behind for a change that was refused.
        EXPECT_FALSE(QFileInfo::exists(path + ".journal")) << "nothing kept of a refused change";
        ds.cancelUpdates();
        // With no file name set, close has nothing to write back to.
        ds.setFileName(QString()); // closes without another try at the file
        ds.close();
    }
}

} // namespace

namespace {

// A large table is written by several threads at once, block by block: the file is the same
// as written row by row, and a refused value is the first in the file's order, the file left
// as it was.
TEST(DataPacket, ALargeTableWrittenInBlocksIsTheTableWrittenRowByRow) {
    // 12000 rows, each taking one of 50 samples. Field i holds the row's index, so each row's text
    // differs.
    FieldDefs fields;
    defineEveryKind(fields);
    std::vector<DataRow> rows(12000);
    std::vector<const DataRow*> rowList;
    for (size_t n = 0; n < rows.size(); ++n) {
        const QVariantList sample = sampleRow(int(n % 50));
        rows[n].values = std::vector<QVariant>(sample.begin(), sample.end());
        rows[n].values[2] = int(n); // the row's number, in field i
        rowList.push_back(&rows[n]);
    }
    // The last 100 rows go to the deleted list, which leaves 11900 current rows.
    std::vector<const DataRow*> deleted(rowList.end() - 100, rowList.end());
    rowList.resize(rowList.size() - 100);
    const QString path = QDir::current().filePath("cdsBLOCKS.xml");
    // The threaded file writer's output must match encodeDataPacket's single-pass bytes for the
    // same rows.
    writeDataPacketFile(path, fields, rowList, deleted);
    const QByteArray written = readAll(path);
    EXPECT_EQ(written, encodeDataPacket(fields, rowList, deleted));

    // Rows are counted from 0 but named from 1. Index 11990 is among the deleted rows, and is
    // named row 11991, so deleted rows continue the count after the 11900 current ones (11900 + 90
    // + 1). With two refused rows, the one earlier in the file is named, whatever order the list
    // gives.
    const struct {
        const char* name;
        std::vector<size_t> refusedRows; // counted from 0
        const char* named;
    } cases[] = {
        {"in the last block", {11990}, "of row 11991 ("},
        {"in a late block and an early one", {9000, 5}, "of row 6 ("},
        {"in two late blocks", {11000, 7000}, "of row 7001 ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t n : c.refusedRows)
            rows[n].values[0] = QStringLiteral("bell \x07");
        QString message;
        try {
            writeDataPacketFile(path, fields, rowList, deleted);
        } catch (const DataPacketError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        EXPECT_TRUE(message.contains("control character")) << message.toStdString();
        // After every refused write, the file must still hold the bytes of the first successful
        // write.
        EXPECT_EQ(readAll(path), written);
        // Restores a value that is accepted, so the next case sees only its own refused rows.
        for (const size_t n : c.refusedRows)
            rows[n].values[0] = QStringLiteral("fine");
    }
    const QStringList leftovers = QDir::current().entryList({"cdsBLOCKS.xml.*"}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

// Every kind at both ends of what it holds goes through the writer and comes back from the
// reader unchanged.
TEST(DataPacket, EveryKindAtItsBoundsReadsBackAsWritten) {
    // Three rows: the lowest value of each kind, the highest, and zeros or the smallest steps
    // above them. The encoded packet is parsed straight back from memory.
    FieldDefs fields;
    defineEveryKind(fields);
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(static_cast<char>(i));
    // The memo's 70000 replacement characters and a blob of all 256 byte values test long text and
    // raw bytes.
    const std::vector<QVariantList> ends = {
        {QStringLiteral("\t\n\r<&\""), -32768, std::numeric_limits<int>::min(),
         std::numeric_limits<qlonglong>::min(), false, -std::numeric_limits<double>::max(),
         QVariant::fromValue(pavilo::Currency::smallest()), QStringLiteral("-99999999999999.9999"),
         QDate(1, 1, 1), QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0)),
         QDateTime(QDate(1, 1, 1), QTime(0, 0)), QStringLiteral("\t"), QByteArray()},
        {QStringLiteral("\u65e5\U0001F600\uFFFD"), 32767, std::numeric_limits<int>::max(),
         std::numeric_limits<qlonglong>::max(), true, std::numeric_limits<double>::max(),
         QVariant::fromValue(pavilo::Currency::largest()), QStringLiteral("99999999999999.9999"),
         QDate(9999, 12, 31), QTime(23, 59, 59, 999),
         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), QString(70000, QChar(0xFFFD)),
         everyByte},
        {QString(), 0, 0, 0, false, std::numeric_limits<double>::denorm_min(),
         QVariant::fromValue(pavilo::Currency::fromRaw(1)), QStringLiteral("0.0001"),
         QDate(2000, 2, 29), QTime(12, 0, 0, 1), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 7)),
         QDateTime(QDate(1970, 1, 1), QTime(0, 0)), QString(), QByteArray(1, '\0')},
    };
    std::vector<DataRow> rows(ends.size());
    std::vector<const DataRow*> rowList;
    for (size_t r = 0; r < ends.size(); ++r) {
        rows[r].values = std::vector<QVariant>(ends[r].begin(), ends[r].end());
        rowList.push_back(&rows[r]);
    }
    const DataPacket back = parseDataPacket(encodeDataPacket(fields, rowList, {}), "bounds");
    ASSERT_EQ(back.rows.size(), ends.size());
    for (size_t r = 0; r < ends.size(); ++r) {
        for (int i = 0; i < fields.count(); ++i) {
            const QVariant& written = ends[r][i];
            const QVariant& read = back.rows[r]->values[static_cast<size_t>(i)];
            // A null or empty string may come back either null or empty, so those two are accepted
            // as equal.
            if (written.isNull() ||
                (written.typeId() == QMetaType::QString && written.toString().isEmpty())) {
                EXPECT_TRUE(read.isNull() || read.toString().isEmpty())
                    << fields[i].name.toStdString();
                continue;
            }
            // Compares both values as text for the field's type, so a value read back in another
            // QVariant type still matches.
            EXPECT_EQ(values::toText(read, fields[i].dataType),
                      values::toText(written, fields[i].dataType))
                << "row " << r << " field " << fields[i].name.toStdString();
        }
    }
}

// A value the reader would refuse is refused by the writer, naming the field and the row,
// and the file keeps what it held.
TEST(DataPacket, TheWriterRefusesWhatTheReaderWouldRefuse) {
    // The file first holds text that is not a packet. Every refused write must leave it unchanged
    // and create no side files.
    const QString path = QDir::current().filePath("cdsREFUSED.xml");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("held before");
    }
    // Each value lies outside what its type holds. For example, 40000 is above the SmallInt
    // maximum of 32767 that the bounds test uses, 4294967296 does not fit a 32-bit Integer, and
    // the year 10000 is past the 9999 limit.
    const struct {
        FieldType type;
        QVariant value;
    } cases[] = {
        {FieldType::SmallInt, 40000},
        {FieldType::Integer, Q_INT64_C(4294967296)},
        {FieldType::LargeInt, QStringLiteral("twelve")},
        {FieldType::Float, std::numeric_limits<double>::infinity()},
        {FieldType::Float, std::numeric_limits<double>::quiet_NaN()},
        {FieldType::Currency, QStringLiteral("1e30")},
        {FieldType::Currency, QStringLiteral("12,50abc")},
        {FieldType::Bcd, QStringLiteral("x")},
        {FieldType::Date, QDate(10000, 1, 1)},
        {FieldType::DateTime, QDateTime(QDate(-5, 1, 1), QTime(0, 0))},
        {FieldType::String, QStringLiteral("bell \x07")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.type).toStdString() + " " + c.value.toString().toStdString());
        FieldDefs defs;
        defs.add("k", FieldType::Integer);
        // Only the string field needs a size, 20 here. Bcd also needs its precision set below.
        FieldDef& v = defs.add("v", c.type, c.type == FieldType::String ? 20 : 0);
        if (c.type == FieldType::Bcd)
            v.precision = 18;
        // The first row is valid with a null v, so the refusal must name the second row, k 2.
        DataRow good;
        good.values = {1, QVariant()};
        DataRow bad;
        bad.values = {2, c.value};
        QString message;
        try {
            writeDataPacketFile(path, defs, {&good, &bad}, {});
        } catch (const DataPacketError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains("'v'")) << message.toStdString();
        EXPECT_TRUE(message.contains("row 2 (k 2)")) << message.toStdString();
        EXPECT_EQ(readAll(path), QByteArray("held before"));
    }
    const QStringList leftovers = QDir::current().entryList({"cdsREFUSED.xml.*"}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

} // namespace
