// The journal beside a briefcase file: merged changes survive a run that never closed, a
// write cut short loses only the entry being written, a journal whose changes are already in
// the file is not applied twice, and a damaged or foreign journal is refused by name.
#include "platform/dataset/ChangeJournal.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A folder of its own per test, holding "cdsT.xml" with the rows a, b, b (two equal rows).
class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        const QString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = QDir::current().filePath("journal-" + name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        path = folder + "/cdsT.xml";
        ClientDataSet ds;
        ds.fieldDefs().add("k", FieldType::Integer);
        ds.fieldDefs().add("name", FieldType::String, 20);
        ds.createDataSet();
        for (const auto& [k, name] : {std::pair{1, "a"}, {2, "b"}, {2, "b"}}) {
            ds.append();
            ds.fieldByName("k").setAsInteger(k);
            ds.fieldByName("name").setAsString(name);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.saveToFile(path);
    }

    // Opens the file as a module does, with the journal's notes collected.
    void open(ClientDataSet& ds) {
        ds.setFileName(path);
        ds.OnJournalNote = [this](const QString& note) { notes << note; };
        ds.open();
    }

    // The session of the tests: an insert, a modify and a delete of one of the equal rows,
    // each merged at once as briefcase work does.
    void postChanges(ClientDataSet& ds) {
        ds.append();
        ds.fieldByName("k").setAsInteger(3);
        ds.fieldByName("name").setAsString("c & <d>");
        ds.post();
        ds.mergeChangeLog();
        ASSERT_TRUE(ds.locate("k", 1));
        ds.edit();
        ds.fieldByName("name").setAsString("a2");
        ds.post();
        ds.mergeChangeLog();
        ASSERT_TRUE(ds.locate("k", 2));
        ds.deleteRecord();
        ds.mergeChangeLog();
    }

    // The file and the journal as a crash right now would leave them.
    void keepCrashState() {
        crashFile = readAll(path);
        crashJournal = readAll(ChangeJournal::pathFor(path));
    }
    void restoreCrashState(const QByteArray& journal) {
        writeAll(path, crashFile);
        writeAll(ChangeJournal::pathFor(path), journal);
    }

    QStringList rowsAsRead() {
        ClientDataSet ds;
        open(ds);
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName("k").asString() + ":" + ds.fieldByName("name").asString();
        ds.close();
        rows.sort();
        return rows;
    }

    QString folder;
    QString path;
    QStringList notes;
    QByteArray crashFile;
    QByteArray crashJournal;
};

const QStringList kAfterSession{"1:a2", "2:b", "3:c & <d>"};

TEST_F(Journal, EveryMergeIsOnDiskAtOnceTheFileOnlyAtCloseAndACleanCloseRemovesTheJournal) {
    const QByteArray before = readAll(path);
    ClientDataSet ds;
    open(ds);
    postChanges(ds);
    EXPECT_EQ(readAll(path), before); // the file is written at close, and only then
    const QByteArray journal = readAll(ChangeJournal::pathFor(path));
    EXPECT_TRUE(journal.startsWith("PAVILO JOURNAL 1"));
    EXPECT_TRUE(journal.contains("RowState=\"4\" k=\"3\" name=\"c &amp; &lt;d&gt;\""));
    EXPECT_TRUE(journal.contains("RowState=\"2\" k=\"2\" name=\"b\""));
    ds.close();
    EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path)));
    EXPECT_EQ(rowsAsRead(), kAfterSession);
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
}

TEST_F(Journal, AnOpenAfterACrashAppliesTheJournalWritesTheFileAndSaysSo) {
    {
        ClientDataSet ds;
        open(ds);
        postChanges(ds);
        keepCrashState();
    }
    restoreCrashState(crashJournal);
    EXPECT_EQ(rowsAsRead(), kAfterSession);
    EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path)));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains("3 entries applied")) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(ChangeJournal::pathFor(path)));
    // The file itself now holds the changes: a plain read sees them.
    EXPECT_TRUE(readAll(path).contains("name=\"a2\""));
    notes.clear();
    EXPECT_EQ(rowsAsRead(), kAfterSession); // nothing applied twice
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(Journal, ASecondReaderWhileTheWriterIsOpenReadsTheFileAndLeavesTheJournal) {
    const QByteArray before = readAll(path);
    ClientDataSet writer;
    open(writer);
    postChanges(writer);
    const QByteArray journal = readAll(ChangeJournal::pathFor(path));
    EXPECT_EQ(rowsAsRead(), (QStringList{"1:a", "2:b", "2:b"})); // the file as it is
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(readAll(ChangeJournal::pathFor(path)), journal);
    writer.append(); // the writer's journal still works
    writer.fieldByName("k").setAsInteger(4);
    writer.post();
    writer.mergeChangeLog();
    EXPECT_GT(readAll(ChangeJournal::pathFor(path)).size(), journal.size());
    writer.close();
    EXPECT_EQ(rowsAsRead(), (QStringList{"1:a2", "2:b", "3:c & <d>", "4:"}));
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
}

TEST_F(Journal, AWriteCutShortLosesOnlyTheEntryBeingWritten) {
    {
        ClientDataSet ds;
        open(ds);
        postChanges(ds);
        keepCrashState();
    }
    // Where the third entry begins: the journal of the first two changes alone.
    const QByteArray twoEntries = [&] {
        QByteArray bytes = crashJournal;
        qsizetype at = 32;
        for (int i = 0; i < 2; ++i)
            at += 12 + qFromLittleEndian<quint32>(bytes.constData() + at);
        return bytes.left(at);
    }();
    const QStringList afterTwo{"1:a2", "2:b", "2:b", "3:c & <d>"};
    for (qsizetype cut = twoEntries.size() + 1; cut < crashJournal.size(); cut += 7) {
        notes.clear();
        restoreCrashState(crashJournal.left(cut));
        EXPECT_EQ(rowsAsRead(), afterTwo) << "cut at " << cut;
        ASSERT_EQ(notes.size(), 2) << cut;
        EXPECT_TRUE(notes[0].contains("cut short")) << notes[0].toStdString();
    }
    // A last entry whose bytes are all there but torn inside fails its checksum: dropped too.
    QByteArray torn = crashJournal;
    torn[torn.size() - 5] = 'X';
    notes.clear();
    restoreCrashState(torn);
    EXPECT_EQ(rowsAsRead(), afterTwo);
    // A journal cut short inside its header holds nothing yet.
    for (const qsizetype cut : {qsizetype(0), qsizetype(5), qsizetype(31)}) {
        notes.clear();
        restoreCrashState(crashJournal.left(cut));
        EXPECT_EQ(rowsAsRead(), (QStringList{"1:a", "2:b", "2:b"})) << cut;
        EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path)));
    }
}

TEST_F(Journal, AJournalWhoseChangesAreInTheFileAlreadyIsNotAppliedTwice) {
    // The run ended after the file was written and before the journal was removed.
    QByteArray journal;
    {
        ClientDataSet ds;
        open(ds);
        postChanges(ds);
        journal = readAll(ChangeJournal::pathFor(path));
        ds.close();
    }
    writeAll(ChangeJournal::pathFor(path), journal);
    EXPECT_EQ(rowsAsRead(), kAfterSession);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains("its changes are in the file")) << notes[0].toStdString();
    EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path)));
}

TEST_F(Journal, ADamagedOrForeignJournalIsRefusedByNameAndNothingIsChanged) {
    {
        ClientDataSet ds;
        open(ds);
        postChanges(ds);
        keepCrashState();
    }
    const auto entry = [](const QByteArray& payload) {
        QByteArray e(12, '\0');
        qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), e.data());
        qToLittleEndian<quint64>(ChangeJournal::hash(payload), e.data() + 4);
        return e + payload;
    };
    const QByteArray header = crashJournal.left(32);
    QByteArray middleDamaged = crashJournal;
    middleDamaged[44] = middleDamaged[44] ^ 1; // inside the first of three entries
    const QByteArray otherFields =
        "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"x\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" x=\"1\"/></ROWDATA></DATAPACKET>";
    const QByteArray missingRow =
        "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"k\" fieldtype=\"i4\"/><FIELD attrname=\"name\" fieldtype=\"string\" "
        "WIDTH=\"20\"/></FIELDS></METADATA><ROWDATA><ROW RowState=\"2\" k=\"9\" name=\"z\"/>"
        "</ROWDATA></DATAPACKET>";
    const QByteArray unchangedRow = QByteArray(missingRow).replace("RowState=\"2\" ", "");
    const struct {
        const char* name;
        QByteArray journal;
        const char* says;
    } cases[] = {
        {"not a journal", "<?xml version=\"1.0\"?><DATAPACKET/> and more than a header's bytes",
         "not a journal"},
        {"a damaged entry before others", middleDamaged, "entry 1 is damaged"},
        {"an entry that is no data packet", header + entry("\x01\x02garbage"), "entry 1"},
        {"an entry of other fields", header + entry(otherFields), "fields of the file"},
        {"a delete of a row not in the file", header + entry(missingRow), "not in the file"},
        {"a row without a change", header + entry(unchangedRow), "without a change"},
        {"a huge length",
         header + QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(8, 'x') + entry(missingRow), ""},
    };
    for (const auto& c : cases) {
        restoreCrashState(c.journal);
        ClientDataSet ds;
        ds.setFileName(path);
        try {
            ds.open();
            // A length past the end reads as a write cut short: dropped, the file as it was.
            EXPECT_STREQ(c.says, "") << c.name;
            EXPECT_EQ(ds.recordCount(), 3) << c.name;
            continue;
        } catch (const DataPacketError& e) {
            EXPECT_TRUE(e.message().contains(ChangeJournal::pathFor(path)))
                << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.says))
                << c.name << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active()) << c.name;
        EXPECT_EQ(readAll(path), crashFile) << c.name;
        EXPECT_EQ(readAll(ChangeJournal::pathFor(path)), c.journal) << c.name;
    }
}

} // namespace
