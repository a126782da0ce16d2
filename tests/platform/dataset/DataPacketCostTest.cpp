// What reading a briefcase file costs is bounded by the file: small files that would take
// minutes or gigabytes are refused quickly with a message naming them, running out of memory
// is a refusal of the file, and a table of many fields reads in time linear in them.
#include "MemoryLimitedChild.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataSetError.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

QByteArray fieldsOf(int count, const QByteArray& type = "string") {
    QByteArray fields;
    for (int i = 0; i < count; ++i)
        fields += "<FIELD attrname=\"f" + QByteArray::number(i) + "\" fieldtype=\"" + type + "\"/>";
    return fields;
}

QByteArray packetOf(const QByteArray& fields, const QByteArray& rows,
                    const QByteArray& prolog = {}) {
    return prolog + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>\n";
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFileInfo(file).absoluteFilePath();
}

// The processor time this thread has used, in milliseconds: what reading costs, whatever else
// the machine is running at the same time.
class ThreadCpuClock {
public:
    ThreadCpuClock() : start_(now()) {}
    qint64 elapsed() const { return now() - start_; }

private:
    static qint64 now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    qint64 start_;
};

QString refusalOf(const QByteArray& file, const QString& source) {
    try {
        parseDataPacket(file, source);
    } catch (const DataPacketError& e) {
        return e.message();
    }
    return {};
}

TEST(DataPacketCost, ATableOfManyFieldsReadsInTimeLinearInThem) {
    QByteArray row = "<ROW";
    for (int i = 0; i < 40000; i += 40)
        row += " f" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    const QByteArray file = packetOf(fieldsOf(40000), row + "/>");
    const ThreadCpuClock clock;
    const DataPacket read = parseDataPacket(file, QStringLiteral("wide"));
    // Well over what it takes here, far under what a search through the fields per field
    // took (half a minute).
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(read.fields.count(), 40000);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows.front()->values.at(39960).toString(), QStringLiteral("39960"));
    EXPECT_TRUE(read.rows.front()->values.at(39999).isNull());
}

// The XML reader compares every pair of an element's attributes, so an element of very many
// is refused before it reads it; a row never needs more than its fields and its RowState.
TEST(DataPacketCost, AnElementOfTooManyAttributesIsRefusedBeforeItIsRead) {
    QByteArray attributes;
    for (int i = 0; i < 40000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    QByteArray everyField;
    for (int i = 0; i < 1100; ++i)
        everyField += " f" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"a row", packetOf(fieldsOf(1), "<ROW" + attributes + "/>")},
        {"a row holding a value in each of its fields",
         packetOf(fieldsOf(1100), "<ROW" + everyField + "/>")},
        {"a field", packetOf("<FIELD attrname=\"s\" fieldtype=\"string\"" + attributes + "/>", {})},
        {"behind a comment", packetOf(fieldsOf(1), "<!-- --><ROW" + attributes + "/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadCpuClock clock;
        const QString message = refusalOf(c.file, QStringLiteral("cdsWIDE.xml"));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(message.contains("cdsWIDE.xml")) << message.toStdString();
        EXPECT_TRUE(message.contains("more than 1024 attributes")) << message.toStdString();
    }
}

TEST(DataPacketCost, ADocumentTypeThatWouldCostFarMoreThanItsFileIsRefused) {
    const QByteArray entity(4000, 'e');
    QByteArray references;
    for (int i = 0; i < 10000; ++i)
        references += "&e;";
    QByteArray manyReferences;
    for (int i = 0; i < 10; ++i)
        manyReferences += "<ROW f0=\"" + references + "\"/>\n";
    QByteArray defaults;
    for (int i = 0; i < 4000; ++i)
        defaults += "<!ATTLIST X a" + QByteArray::number(i) + " CDATA \"v\">";
    QByteArray emptyRows;
    for (int i = 0; i < 50000; ++i)
        emptyRows += "<ROW/>";
    const struct {
        const char* name;
        QByteArray file;
        const char* because; // empty: read
    } cases[] = {
        {"an entity referenced in every row",
         packetOf(fieldsOf(1), manyReferences,
                  "<!DOCTYPE DATAPACKET [<!ENTITY e \"" + entity + "\">]>"),
         "entity references could expand"},
        {"attribute defaults looked through at every element",
         packetOf(fieldsOf(1), emptyRows, "<!DOCTYPE DATAPACKET [" + defaults + "]>"),
         "attribute definitions"},
        {"an entity holding markup",
         packetOf(fieldsOf(1), "&r;", "<!DOCTYPE DATAPACKET [<!ENTITY r \"<ROW f0='x'/>\">]>"),
         "holding markup"},
        {"an entity referenced a few times",
         packetOf(fieldsOf(1), "<ROW f0=\"&e;&e;\"/>",
                  "<!DOCTYPE DATAPACKET [<!ENTITY e \"" + entity + "\">]>"),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadCpuClock clock;
        const QString message = refusalOf(c.file, QStringLiteral("cdsTYPE.xml"));
        EXPECT_LT(clock.elapsed(), 2000);
        if (*c.because == 0) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            continue;
        }
        EXPECT_TRUE(message.contains("cdsTYPE.xml")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.because))) << message.toStdString();
    }
    const DataPacket read = parseDataPacket(cases[3].file, QStringLiteral("cdsTYPE.xml"));
    EXPECT_EQ(read.rows.at(0)->values.at(0).toString(), QString::fromLatin1(entity + entity));
}

// The writer writes no file the reader would refuse for what it costs: a row of more values
// than an element may hold, or rows of so many fields and so few values that they take more
// memory than a file of their size may.
TEST(DataPacketCost, TheWriterWritesNoFileTheReaderWouldRefuseForItsCost) {
    const auto fieldsNamed = [](int count) {
        FieldDefs fields;
        for (int i = 0; i < count; ++i)
            fields.add(QStringLiteral("f%1").arg(i), FieldType::Integer);
        return fields;
    };
    const auto rowsOf = [](int count, int values) {
        std::vector<DataRow> rows(static_cast<size_t>(count));
        for (DataRow& row : rows) {
            row.values.resize(static_cast<size_t>(values));
            for (int i = 0; i < values; ++i)
                row.values[static_cast<size_t>(i)] = i;
        }
        return rows;
    };
    const auto pointersTo = [](const std::vector<DataRow>& rows) {
        std::vector<const DataRow*> pointers;
        for (const DataRow& row : rows)
            pointers.push_back(&row);
        return pointers;
    };
    const auto refusal = [&](const FieldDefs& fields, const std::vector<DataRow>& rows) {
        try {
            encodeDataPacket(fields, pointersTo(rows), {});
        } catch (const DataPacketError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(refusal(fieldsNamed(1100), rowsOf(1, 1100)).contains("can hold at most 1023"));
    EXPECT_TRUE(refusal(fieldsNamed(2000), rowsOf(800, 0)).contains("holding so few values"));
    EXPECT_TRUE(refusal(fieldsNamed(64), rowsOf(100000, 0)).contains("holding so few values"));
    EXPECT_TRUE(refusal(fieldsNamed(64), rowsOf(20000, 64)).isEmpty());
    const FieldDefs wide = fieldsNamed(2000);
    const std::vector<DataRow> fewer = rowsOf(200, 0);
    const DataPacket back =
        parseDataPacket(encodeDataPacket(wide, pointersTo(fewer), {}), QStringLiteral("wide"));
    EXPECT_EQ(back.rows.size(), fewer.size());
    const std::vector<DataRow> widest = rowsOf(2, 1023);
    const DataPacket full =
        parseDataPacket(encodeDataPacket(fieldsNamed(1023), pointersTo(widest), {}), "full");
    EXPECT_EQ(full.rows.at(1)->values.at(1022).toInt(), 1022);
}

// The writer counts a file's cost as the reader does, to the byte: the most rows of few values
// it writes reads back, by either way of reading, and one row more it refuses.
TEST(DataPacketCost, TheLargestFileTheWriterWritesReadsBack) {
    const struct {
        const char* name;
        FieldType type;
        QVariant value; // of the first field of each row, the others null
    } cases[] = {
        {"numbers", FieldType::Integer, 7},
        {"texts to escape", FieldType::String, QStringLiteral("&\u00e9<")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldDefs fields;
        for (int i = 0; i < 64; ++i)
            fields.add(QStringLiteral("f%1").arg(i), c.type, 400);
        std::vector<DataRow> rows(40000);
        for (DataRow& row : rows) {
            row.values.resize(64);
            row.values[0] = c.value;
        }
        const auto firstRows = [&](size_t count) {
            std::vector<const DataRow*> pointers;
            for (size_t i = 0; i < count; ++i)
                pointers.push_back(&rows[i]);
            return pointers;
        };
        const auto written = [&](size_t count) {
            try {
                encodeDataPacket(fields, firstRows(count), {});
                return true;
            } catch (const DataPacketError&) {
                return false;
            }
        };
        size_t most = 1;
        size_t refused = rows.size();
        ASSERT_TRUE(written(most));
        ASSERT_FALSE(written(refused));
        while (refused - most > 1) {
            const size_t middle = (most + refused) / 2;
            (written(middle) ? most : refused) = middle;
        }
        const QByteArray file = encodeDataPacket(fields, firstRows(most), {});
        const QByteArray byXml = QByteArray(file).replace("<ROWDATA>", "<ROWDATA><!-- -->");
        for (const QByteArray& bytes : {file, byXml})
            EXPECT_EQ(parseDataPacket(bytes, QStringLiteral("most")).rows.size(), most);
    }
}

enum Outcome { RefusedAsExpected = 0, Read = 1, OtherRefusal = 2, OtherError = 3 };

// Reads the file in a child with the address space `limitFor` gives: whether it was refused
// with a message naming it and holding `because`.
Outcome readingWithMemoryLimit(const QString& path, const std::function<rlim_t(rlim_t)>& limitFor,
                               const char* because) {
    return Outcome(pavilo::test::inAChildWithMemoryLimit(limitFor, [&] {
        try {
            readDataPacketFile(path);
            return int(Read);
        } catch (const DataPacketError& e) {
            const bool expected = e.message().contains(path) && e.message().contains(because);
            if (!expected)
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return int(expected ? RefusedAsExpected : OtherRefusal);
        } catch (...) {
            return int(OtherError);
        }
    }));
}

// 2,000 fields and 50,000 empty rows: 379 KB that would take three gigabytes as rows.
TEST(DataPacketCost, ManyFieldsAndEmptyRowsAreRefusedWithinHalfAGigabyte) {
    QByteArray rows;
    for (int i = 0; i < 50000; ++i)
        rows += "<ROW/>\n";
    const QString path = writeFile("cdsSPARSE.xml", packetOf(fieldsOf(2000), rows));
    ASSERT_FALSE(path.isEmpty());
    const auto halfAGigabyte = [](rlim_t) { return rlim_t(512) * 1024 * 1024; };
    EXPECT_EQ(readingWithMemoryLimit(path, halfAGigabyte, "MB of memory once read"),
              RefusedAsExpected);
}

// Files that ask for far more memory than their size allows, of about 2 MB: rows holding no
// value or one in tables of 16 to 1,023 fields (a row of nulls taking up to 32 KB), the
// original and new values of modified rows, half the file one value and then empty rows,
// elements never closed, each kept by the XML reader while it is open. Each is refused, by
// either way of reading, having taken no more than the file may: the file's bytes, the XML
// reader's text and everything the reading made included.
TEST(DataPacketCost, ARefusedFileTakesNoMoreMemoryThanItsSizeAllows) {
    const qsizetype MB = 1024 * 1024;
    const auto repeated = [](const QByteArray& piece, qsizetype size) {
        QByteArray bytes;
        bytes.reserve(size + piece.size());
        while (bytes.size() < size)
            bytes += piece;
        return bytes;
    };
    const QByteArray rowsOfNulls = repeated("\n<ROW/>", 2 * MB);
    const QByteArray rowsOfOne = repeated("\n<ROW f0=\"1\"/>", 2 * MB);
    const QByteArray modifiedRows =
        repeated("\n<ROW RowState=\"1\"/>\n<ROW RowState=\"8\"/>", 2 * MB);
    const QByteArray oneLongValue = "\n<ROW f0=\"" + QByteArray(2 * MB, 'v') + "\"/>";
    const struct {
        const char* name;
        QByteArray file;
        const char* because;
    } cases[] = {
        {"empty rows of 16 fields, scanned", packetOf(fieldsOf(16), rowsOfNulls),
         "MB of memory once read"},
        {"empty rows of 1,023 fields, scanned", packetOf(fieldsOf(1023), rowsOfNulls),
         "MB of memory once read"},
        {"empty rows of 1,023 fields, read by the XML reader",
         packetOf(fieldsOf(1023), "<!-- -->" + rowsOfNulls), "MB of memory once read"},
        {"rows of one value, scanned", packetOf(fieldsOf(64), rowsOfOne), "MB of memory once read"},
        {"rows of one value, read by the XML reader",
         packetOf(fieldsOf(64), "<!-- -->" + rowsOfOne), "MB of memory once read"},
        {"modified rows", packetOf(fieldsOf(1023), modifiedRows), "MB of memory once read"},
        {"a long value, then empty rows, read by the XML reader",
         packetOf(fieldsOf(64), "<!-- -->" + oneLongValue + rowsOfNulls), "MB of memory once read"},
        {"empty rows in Latin-1",
         packetOf(fieldsOf(64), rowsOfNulls, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         "MB of memory once read"},
        {"elements never closed",
         "<DATAPACKET><METADATA><FIELDS>" + fieldsOf(1) + "</FIELDS><PARAMS>" +
             repeated("<a>", 4 * MB),
         "nested more than 256 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile("cdsCUSTOMER.xml", c.file);
        ASSERT_FALSE(path.isEmpty());
        const pavilo::test::PeakMemory peak = pavilo::test::inAChildMeasuringMemory([&] {
            try {
                readDataPacketFile(path);
                return int(Read);
            } catch (const DataPacketError& e) {
                const bool expected = e.message().contains(path) && e.message().contains(c.because);
                if (!expected)
                    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                return int(expected ? RefusedAsExpected : OtherRefusal);
            } catch (...) {
                return int(OtherError);
            }
        });
        EXPECT_EQ(peak.status, RefusedAsExpected);
        const long mayTake = 32 * long(c.file.size()) + 16 * long(MB);
        EXPECT_GT(peak.growth, 0);
        EXPECT_LE(peak.growth, mayTake)
            << "took " << peak.growth / MB << " MB, may take " << mayTake / MB << " MB";
    }
}

// A data packet nests its elements four deep: deeper ones are refused before the XML reader
// keeps them, wherever they are, and what a comment holds is no element.
TEST(DataPacketCost, ElementsNestedTooDeepAreRefused) {
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    const auto withParams = [](const QByteArray& params, const QByteArray& rows) {
        return "<DATAPACKET><METADATA><FIELDS>" + fieldsOf(1) + "</FIELDS><PARAMS>" + params +
               "</PARAMS></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    };
    const struct {
        const char* name;
        QByteArray file;
        bool read;
    } cases[] = {
        {"in the parameters", withParams(nested(300), "<ROW f0=\"a\"/>"), false},
        {"in a row", withParams({}, "<ROW f0=\"a\">" + nested(300) + "</ROW>"), false},
        {"a little less deep", withParams(nested(250), "<ROW f0=\"a\"/>"), true},
        {"inside a comment",
         withParams("<!-- " + QByteArray("<a>").repeated(300) + " -->", "<ROW f0=\"a\"/>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = refusalOf(c.file, QStringLiteral("cdsDEEP.xml"));
        if (c.read) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            continue;
        }
        EXPECT_TRUE(message.contains("cdsDEEP.xml")) << message.toStdString();
        EXPECT_TRUE(message.contains("nested more than 256 deep")) << message.toStdString();
    }
}

// A file within its limits that needs more memory than is left is refused, naming it; the
// program goes on.
TEST(DataPacketCost, RunningOutOfMemoryWhileReadingIsARefusalOfTheFile) {
    QByteArray rows;
    for (int i = 0; i < 400000; ++i)
        rows += "<ROW f0=\"member " + QByteArray::number(i) + "\" f1=\"" + QByteArray::number(i) +
                "\" f2=\"note " + QByteArray::number(i * 7) + "\"/>\n";
    // A comment among the rows leaves them to the XML reader.
    for (const QByteArray& between : {QByteArray(), QByteArray("<!-- -->")}) {
        SCOPED_TRACE(between.isEmpty() ? "rows scanned" : "rows read by the XML reader");
        const QString path = writeFile("cdsLARGE.xml", packetOf(fieldsOf(3), between + rows));
        ASSERT_FALSE(path.isEmpty());
        const auto littleMore = [](rlim_t now) { return now + 24 * 1024 * 1024; };
        EXPECT_EQ(readingWithMemoryLimit(path, littleMore, "not enough memory"), RefusedAsExpected);
    }
}

} // namespace
