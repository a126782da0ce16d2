/*
 * Exercises ClientDataSet on a briefcase file and on its change log. The Briefcase fixture writes
 * a fixed file and points its dataset at it. Its tests open, change and close the dataset, then
 * compare the bytes on disk: the file is written only at close and only when something changed.
 * The log tests cover change counting, cancel and merge, emptying with and without logging, unique
 * indexes, read-only refusal, and key checks on a table read from a file.
 */
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

// A file that is missing or can't be opened reads as empty bytes, so a comparison fails instead of
// throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stops the test at once when the file can't be opened for writing.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A briefcase file as another program might write it (spacing ours would not produce).
const QByteArray customerFile =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">\n"
    "<METADATA><FIELDS><FIELD attrname=\"cstmr_key\" fieldtype=\"i4\" required=\"true\"/>"
    "<FIELD attrname=\"cstmr_name\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS>"
    "<PARAMS LCID=\"1033\"/></METADATA>\n<ROWDATA>\n"
    "  <ROW cstmr_key=\"1\" cstmr_name=\"Ann\"/>\n  <ROW cstmr_key=\"2\" cstmr_name=\"Bob\"/>\n"
    "</ROWDATA></DATAPACKET>\n";

class Briefcase : public ::testing::Test {
protected:
    void SetUp() override {
        // The file lives in the current directory and is removed and written again before every
        // test, so each test starts from customerFile exactly.
        path = QDir::current().filePath("cdsCUSTOMER.xml");
        QFile::remove(path);
        writeFile(path, customerFile);
        ds.setFileName(path);
    }
    QString path;
    ClientDataSet ds{QStringLiteral("ClientDataSet_Customer")};
};

// An edit that is cancelled leaves no change behind, so close must leave the file byte for byte as
// written, including the foreign spacing.
TEST_F(Briefcase, CloseWithoutChangesLeavesTheFileAlone) {
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    ds.edit();
    ds.fieldByName("cstmr_name").setAsString("changed");
    ds.cancel();
    ds.close();
    EXPECT_EQ(readAll(path), customerFile);
}

// mergeChangeLog empties the log to a count of 0, yet the file stays as it was until close. The
// row written then carries no RowState, and reopening reads all 3 rows.
TEST_F(Briefcase, MergedPostIsWrittenOnlyWhenClosed) {
    ds.open();
    ds.append();
    ds.fieldByName("cstmr_key").setAsInteger(3);
    ds.fieldByName("cstmr_name").setAsString("Cid");
    ds.post();
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(readAll(path), customerFile) << "nothing written before close";
    ds.close();
    const QByteArray written = readAll(path);
    EXPECT_NE(written, customerFile);
    EXPECT_TRUE(written.contains("<ROW cstmr_key=\"3\" cstmr_name=\"Cid\"/>"));
    EXPECT_FALSE(written.contains("RowState"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
}

// A dataset created in memory, with a file name that does not exist yet, is written out on close;
// reopening reads it back with no rows.
TEST_F(Briefcase, FileIsWrittenWhenItDoesNotExistYet) {
    const QString fresh = QDir::current().filePath("cdsFRESH.xml");
    ClientDataSet copy(QStringLiteral("copy"));
    copy.fieldDefs().add("k", FieldType::Integer);
    copy.createDataSet();
    copy.setFileName(fresh);
    copy.close();
    EXPECT_TRUE(QFile::exists(fresh));
    copy.open();
    EXPECT_TRUE(copy.isEmpty());
}

TEST_F(Briefcase, FailedWriteAtCloseKeepsTheDataOpen) {
    ds.open();
    ds.edit();
    // The new name holds a bell character, and close refuses it by throwing. The rows stay open
    // and the file untouched, so after the value is fixed a second close succeeds.
    ds.fieldByName("cstmr_name").setAsString("bell \x07");
    ds.post();
    EXPECT_THROW(ds.close(), DataPacketError);
    EXPECT_TRUE(ds.active()) << "the rows are still there to be fixed";
    EXPECT_EQ(readAll(path), customerFile);
    ds.edit();
    ds.fieldByName("cstmr_name").setAsString("fine");
    ds.post();
    ds.close();
    EXPECT_TRUE(readAll(path).contains("fine"));
}

TEST(ClientDataSetLog, ChangeLogCancelAndMerge) {
    ClientDataSet ds(QStringLiteral("log"));
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.fieldDefs().add("v", FieldType::String, 10);
    ds.createDataSet();
    // Indexed on k, so first and next below walk the rows in key order.
    ds.setIndexFieldNames("k");
    for (int k = 1; k <= 3; ++k) {
        ds.append();
        ds.fieldByName("k").setAsInteger(k);
        ds.fieldByName("v").setAsString(QStringLiteral("v%1").arg(k));
        ds.post();
    }
    // Each posted append counts as one change until merged.
    EXPECT_EQ(ds.changeCount(), 3);
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);

    ds.first();
    ds.edit();
    ds.fieldByName("v").setAsString("new");
    ds.post();
    EXPECT_EQ(ds.updateStatus(), RowStatus::Modified);
    EXPECT_EQ(ds.fieldByName("v").oldValue().toString(), "v1");
    ds.edit(); // a second edit of the row keeps one entry with the first original
    ds.fieldByName("v").setAsString("newer");
    ds.post();
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName("k").setAsInteger(9);
    ds.post();
    // The three changes are the modify of row 1 (one entry despite two edits), the delete of row 2
    // and the insert of row 9.
    EXPECT_EQ(ds.changeCount(), 3);
    ds.deleteRecord(); // deleting an inserted row leaves nothing to apply
    EXPECT_EQ(ds.changeCount(), 2);

    // Cancelling brings back row 1's first original "v1" and the deleted row 2, while the inserted
    // row 9 was already gone.
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.fieldByName("k").asString() + "=" + ds.fieldByName("v").asString();
    EXPECT_EQ(rows, (QStringList{"1=v1", "2=v2", "3=v3"}));
}

TEST(ClientDataSetLog, EmptyDataSetWithAndWithoutRecordingDeletions) {
    ClientDataSet ds(QStringLiteral("empty"));
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.createDataSet();
    for (int k = 1; k <= 2; ++k) {
        ds.append();
        ds.fieldByName("k").setAsInteger(k);
        ds.post();
    }
    ds.mergeChangeLog();
    // With logging on, emptying logs one deletion per row, so the count is 2 and cancelUpdates
    // brings both rows back.
    ds.emptyDataSet();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.changeCount(), 2);
    ds.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 2);

    // With logChanges off, emptying logs nothing, so no change is pending afterwards and the rows
    // are gone for good.
    ds.logChanges = false;
    ds.emptyDataSet();
    ds.logChanges = true;
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_TRUE(ds.isEmpty());
}

TEST(ClientDataSetLog, UniqueClientIndexRefusesWithKeyViolation) {
    ClientDataSet ds(QStringLiteral("unique"));
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.createDataSet();
    // A primary index made current refuses a second row with k=1 at post, with a KeyViolation
    // whose message holds "key violation" in any case.
    ds.indexDefs().add("CDSPrimaryIndx", "k", IndexOption::Primary);
    ds.setIndexName("CDSPrimaryIndx");
    ds.append();
    ds.fieldByName("k").setAsInteger(1);
    ds.post();
    ds.append();
    ds.fieldByName("k").setAsInteger(1);
    try {
        ds.post();
        FAIL();
    } catch (const KeyViolation& e) {
        EXPECT_TRUE(e.message().toUpper().contains("KEY VIOLATION"));
    }
}

TEST(ClientDataSetLog, ReadOnlyRefusesChangesAndMissingSourceIsAnError) {
    ClientDataSet ds(QStringLiteral("ro"));
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.createDataSet();
    // A read-only dataset throws on append and stays in browse. After close, open finds neither a
    // file name nor a provider and throws with the message checked below.
    ds.readOnly = true;
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    ds.close();
    try {
        ds.open();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_TRUE(e.message().contains("Missing data provider or data packet"));
    }
}

// A table read from its file, its keys checked there: a post that keeps its row's key is not
// compared with every row (the rows repeat none), yet where the rows may repeat a key (a
// revert brought one back, rows alike only by the index's comparison, rows without the key)
// the post is refused as ever, as is any post that repeats a key.
TEST(ClientDataSetLog, KeysCheckedAtReadingStillRefuseEveryRepeat) {
    // Builds a file whose fields are id, k of the given type and n, holding the given rows.
    const auto fileOf = [](const char* kType, const char* rows) {
        return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                          "<METADATA><FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\"/>"
                          "<FIELD attrname=\"k\" fieldtype=\"") +
               kType +
               "\" WIDTH=\"10\"/><FIELD attrname=\"n\" fieldtype=\"i4\"/></FIELDS>"
               "</METADATA><ROWDATA>" +
               rows + "</ROWDATA></DATAPACKET>";
    };
    const char* numbers = R"(<ROW id="1" k="1"/><ROW id="2" k="2"/>)";
    const auto editRow = [](ClientDataSet& ds, int id, const char* field, const QVariant& value) {
        ASSERT_TRUE(ds.locate("id", id));
        ds.edit();
        ds.fieldByName(QString::fromLatin1(field)).setValue(value);
    };
    // Each case gives the file, the key declared as checked at reading, the index options, the
    // steps that end in an edit or insert, and whether post must throw KeyViolation.
    const struct {
        const char* name;
        QByteArray file;
        PacketKey fileKey;
        IndexOptions index;
        std::function<void(ClientDataSet&)> steps; // ends with a row to post
        bool refused;
    } cases[] = {
        {"a kept key",
         fileOf("i4", numbers),
         {{"k"}, true},
         IndexOption::Unique,
         [&](ClientDataSet& ds) { editRow(ds, 1, "n", 9); },
         false},
        {"another row's key",
         fileOf("i4", numbers),
         {{"k"}, true},
         IndexOption::Unique,
         [&](ClientDataSet& ds) { editRow(ds, 1, "k", 2); },
         true},
        {"a new row repeating a key",
         fileOf("i4", numbers),
         {{"k"}, true},
         IndexOption::Unique,
         [](ClientDataSet& ds) {
             ds.append();
             ds.fieldByName("id").setAsInteger(3);
             ds.fieldByName("k").setAsInteger(1);
         },
         true},
        {"a key a revert brought back",
         fileOf("i4", numbers),
         {{"k"}, true},
         IndexOption::Unique,
         [&](ClientDataSet& ds) {
             // Row 1 moves to key 3 so row 2 can take key 1. Reverting row 1 restores its key 1,
             // so two rows now hold 1 although the file repeated none.
             editRow(ds, 1, "k", 3);
             ds.post();
             editRow(ds, 2, "k", 1);
             ds.post();
             ASSERT_TRUE(ds.locate("id", 1));
             ds.revertRecord(); // its key 1 again, as row 2's
             editRow(ds, 1, "n", 9);
         },
         true},
        {"texts alike in a case-blind index",
         fileOf("string", R"(<ROW id="1" k="a"/><ROW id="2" k="A"/>)"),
         {{"k"}, true},
         IndexOption::Unique | IndexOption::CaseInsensitive,
         [&](ClientDataSet& ds) { editRow(ds, 1, "n", 9); },
         true},
        {"rows without the key",
         fileOf("i4", R"(<ROW id="1"/><ROW id="2"/>)"),
         {{"k"}, false},
         IndexOption::Unique,
         [&](ClientDataSet& ds) { editRow(ds, 1, "n", 9); },
         true},
    };
    const QString path = QDir::current().filePath("cdsREADKEYS.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        writeFile(path, c.file);
        ClientDataSet ds(QStringLiteral("readKeys"));
        ds.setFileName(path);
        // Declares which key the file's rows were checked for. The second member of PacketKey is
        // false only in the case whose rows lack k.
        ds.fileKeys = {c.fileKey};
        ds.indexDefs().add("ByKey", "k", c.index);
        ds.open();
        c.steps(ds);
        // The steps must leave a row being edited or inserted, else post would have nothing to
        // check.
        ASSERT_NE(ds.state(), DataSetState::dsBrowse);
        if (c.refused) {
            EXPECT_THROW(ds.post(), KeyViolation);
            ds.cancel();
        } else {
            EXPECT_NO_THROW(ds.post());
        }
        // Each case undoes its changes before close; the file is written afresh at the top of the
        // next case anyway.
        ds.cancelUpdates();
        ds.close();
    }
    QFile::remove(path);
}

} // namespace
