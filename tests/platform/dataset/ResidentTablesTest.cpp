// A file's table lives on between the openings of the datasets that show it: the next opening
// takes the very rows the last one left (nothing read again) while the file is as they were
// stored, and reads the file again whenever anything else stored into it meanwhile (a restore,
// a copy by hand at the same size, a journal to replay, a second dataset that wrote it). A close
// that fails to write keeps what is stored, and rows that would be refused from the file are
// refused from memory too.
#include "platform/dataset/ResidentTables.h"

#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

const PacketKeys kKeys{PacketKey{{"k"}, true}};

// A file of rows k:name; each row's name is ten characters, so that a change of a name keeps
// the file's size.
void writeRows(const QString& path, const QStringList& rows) {
    ClientDataSet ds;
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.fieldDefs().add("name", FieldType::String, 20);
    ds.createDataSet();
    for (const QString& row : rows) {
        ds.append();
        ds.fieldByName("k").setAsInteger(row.section(':', 0, 0).toInt());
        ds.fieldByName("name").setAsString(row.section(':', 1));
        ds.post();
    }
    ds.mergeChangeLog();
    ds.saveToFile(path);
}

QStringList rowsOf(ClientDataSet& ds) {
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.fieldByName("k").asString() + ":" + ds.fieldByName("name").asString();
    return rows;
}

// Posts one change of a name, merged at once as briefcase work does.
void rename(ClientDataSet& ds, int key, const QString& name) {
    ASSERT_TRUE(ds.locate("k", key));
    ds.edit();
    ds.fieldByName("name").setAsString(name);
    ds.post();
    ds.mergeChangeLog();
}

const QStringList kRows{"1:aaaaaaaaaa", "2:bbbbbbbbbb", "3:cccccccccc"};

class ResidentTable : public ::testing::Test {
public:
    void SetUp() override {
        const QString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = QDir::current().filePath("resident-" + name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        path = folder + "/cdsT.xml";
        writeRows(path, kRows);
    }
    void TearDown() override { ResidentTables::forgetAll(); }

    void open(ClientDataSet& ds) {
        ds.setFileName(path);
        ds.fileKeys = kKeys;
        ds.setIndexFieldNames("k");
        ds.open();
    }
    // The table opened, its first row's id noted, and closed: it lives on.
    quint64 openAndClose() {
        ClientDataSet ds;
        open(ds);
        const quint64 first = ds.bookmark().rowId;
        ds.close();
        EXPECT_TRUE(ResidentTables::homesHeld().contains(ResidentTables::homeOf(path)));
        return first;
    }

    QString folder;
    QString path;
};

TEST_F(ResidentTable, TheNextOpeningTakesTheRowsLeftUnlessTheFileWasStoredIntoMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(ResidentTable&)> meanwhile;
        bool rowsTaken; // the very rows of the last opening, not read again
        QStringList shown;
    };
    const std::vector<Case> cases{
        {"nothing", [](ResidentTable&) {}, true, kRows},
        {"the file replaced by another, as a restore exchanges the data folder",
         [](ResidentTable& t) {
             writeRows(t.folder + "/restored.xml", {"7:restoredxx"});
             ASSERT_TRUE(QFile::remove(t.path));
             ASSERT_TRUE(QFile::rename(t.folder + "/restored.xml", t.path));
         },
         false,
         {"7:restoredxx"}},
        {"the file copied over by hand at the same size, its modification time kept",
         [](ResidentTable& t) {
             const QDateTime modified = QFileInfo(t.path).lastModified();
             QFile file(t.path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             bytes.replace("bbbbbbbbbb", "zzzzzzzzzz");
             ASSERT_TRUE(file.seek(0));
             ASSERT_EQ(file.write(bytes), bytes.size());
             ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
         },
         false,
         {"1:aaaaaaaaaa", "2:zzzzzzzzzz", "3:cccccccccc"}},
        {"a journal left beside the file by a run that ended without closing",
         [](ResidentTable& t) {
             // A journal begun on the same file's content, taken while its writer is open.
             const QString copy = t.folder + "/copy/cdsT.xml";
             QDir().mkpath(t.folder + "/copy");
             ASSERT_TRUE(QFile::copy(t.path, copy));
             ClientDataSet writer;
             writer.setFileName(copy);
             writer.open();
             rename(writer, 3, "journalled");
             ASSERT_TRUE(QFile::copy(ChangeJournal::pathFor(copy), ChangeJournal::pathFor(t.path)));
         },
         false,
         {"1:aaaaaaaaaa", "2:bbbbbbbbbb", "3:journalled"}},
        {"a second dataset, opened while the first had the table, wrote the file",
         [](ResidentTable& t) {
             ClientDataSet first;
             t.open(first);
             {
                 ClientDataSet second; // reads the file itself
                 t.open(second);
                 EXPECT_NE(second.bookmark().rowId, first.bookmark().rowId);
                 rename(second, 1, "second");
             }
             first.close(); // unchanged: nothing written
         },
         false,
         {"1:second", "2:bbbbbbbbbb", "3:cccccccccc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const quint64 firstRow = openAndClose();
        c.meanwhile(*this);
        ClientDataSet next;
        open(next);
        EXPECT_EQ(next.bookmark().rowId == firstRow, c.rowsTaken);
        EXPECT_EQ(rowsOf(next), c.shown);
        next.close();
        ClientDataSet check; // the file itself, past the table kept
        check.sharesResidentTable = false;
        open(check);
        EXPECT_EQ(rowsOf(check), c.shown);
        ResidentTables::forgetAll();
    }
}

TEST_F(ResidentTable, ChangesWrittenAtCloseAreWhatTheNextOpeningTakes) {
    openAndClose();
    {
        ClientDataSet ds;
        open(ds);
        rename(ds, 2, "posted");
    }
    ClientDataSet next;
    open(next);
    EXPECT_EQ(rowsOf(next), QStringList({"1:aaaaaaaaaa", "2:posted", "3:cccccccccc"}));
    EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path)));
}

// The close cannot write the file (a full disk): the dataset stays open with what is stored
// (the file and its journal); once written, the next opening takes the rows. A dataset that
// goes without having written gives the table up: the next opening reads the file and applies
// the journal.
TEST_F(ResidentTable, AFailedWriteAtCloseLeavesTheNextOpeningWithWhatIsStored) {
    writeRows(path, {"1:aaaaaaaaaa", "2:bbbbbbbbbb", "3:cccccccccc", "4:dddddddddd"});
    const qint64 fileSize = QFileInfo(path).size();
    for (const bool retried : {true, false}) {
        SCOPED_TRACE(retried ? "written when tried again" : "never written");
        openAndClose();
        auto ds = std::make_unique<ClientDataSet>();
        open(*ds);
        rename(*ds, 4, "full disk");
        {
            const ScopedFileSizeLimit full(fileSize / 2);
            EXPECT_THROW(ds->close(), DataPacketError);
            EXPECT_TRUE(ds->active());
            EXPECT_TRUE(ResidentTables::homesHeld().isEmpty());
            if (!retried)
                ds.reset(); // its close fails once more
        }
        if (retried)
            ds->close();
        ds.reset();
        ClientDataSet next;
        open(next);
        EXPECT_EQ(rowsOf(next).value(3), "4:full disk");
        next.close();
        writeRows(path, {"1:aaaaaaaaaa", "2:bbbbbbbbbb", "3:cccccccccc", "4:dddddddddd"});
        ResidentTables::forgetAll();
    }
}

// Rows the file's keys refuse are refused from memory as from the file: changed rows given
// back are checked, and a table read without the keys is checked for them when a dataset that
// needs them takes it.
TEST_F(ResidentTable, RowsTheKeysRefuseAreRefusedAsTheFileWouldBe) {
    const auto refusal = [this] {
        ClientDataSet ds;
        ds.sharesResidentTable = false;
        try {
            open(ds);
        } catch (const DataPacketError& e) {
            return e.message();
        }
        return QString();
    };
    {
        ClientDataSet ds; // holds no unique index: a repeated key is posted
        open(ds);
        ds.append();
        ds.fieldByName("k").setAsInteger(2);
        ds.fieldByName("name").setAsString("twice");
        ds.post();
        ds.mergeChangeLog();
    }
    EXPECT_FALSE(ResidentTables::homesHeld().contains(ResidentTables::homeOf(path)));
    const QString fromFile = refusal();
    ASSERT_TRUE(fromFile.contains("repeats the key")) << fromFile.toStdString();
    ClientDataSet next;
    try {
        open(next);
        ADD_FAILURE() << "a repeated key was taken";
    } catch (const DataPacketError& e) {
        EXPECT_EQ(e.message(), fromFile);
    }

    writeRows(path, {"1:aaaaaaaaaa", "1:aaaaaaaaaa"});
    {
        ClientDataSet withoutKeys;
        withoutKeys.setFileName(path);
        withoutKeys.open();
    }
    ASSERT_TRUE(ResidentTables::homesHeld().contains(ResidentTables::homeOf(path)));
    try {
        open(next);
        ADD_FAILURE() << "a repeated key was taken";
    } catch (const DataPacketError& e) {
        EXPECT_EQ(e.message(), refusal());
    }
}

// The system stamps a change with its clock tick: a stamp taken in the tick of the file's last
// change cannot tell a change later in that tick, and is racy (its content is compared before
// the table is lent). The program's own writes are stamped to the nanosecond instead.
TEST_F(ResidentTable, AStampTakenInTheTickOfTheLastChangeIsRacyUnlessTheProgramWroteTheFile) {
    writeRows(path, kRows);
    EXPECT_TRUE(FileStamp::of(path)->racy);
    EXPECT_FALSE(FileStamp::ofWritten(path)->racy);
    writeRows(path, kRows);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FileStamp::of(path)->racy; }, 2000));
}

} // namespace
