// A write of several tables as one unit of their journals: wherever a run is killed inside
// it, the next open finds every table as before the write or as after it, all tables alike;
// writes outside a unit keep counting one by one.
#include "platform/dataset/JournalUnit.h"

#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/JournalDisk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

using Folder = QMap<QString, QByteArray>; // file name -> bytes

Folder readFolder(const QString& folder) {
    Folder files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

void writeFolder(const QString& folder, const Folder& files) {
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(dir.filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

// The two tables open on their files, as a run has them.
struct OpenTables {
    OpenTables(const QString& masterFile, const QString& linesFile) {
        master.setFileName(masterFile);
        master.open();
        lines.setFileName(linesFile);
        lines.open();
    }
    // Ends the run without writing the files, as a kill does, leaving the disk as it is.
    void closeUnwritten() {
        for (ClientDataSet* ds : {&master, &lines}) {
            ds->setFileName(QString());
            ds->close();
        }
    }
    ClientDataSet master;
    ClientDataSet lines;
};

// Two tables as a post with its lines touches them: a master row "cdsM.xml" and its lines
// "cdsL.xml", each (key, text).
class JournalUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = QDir::current().filePath("journal-unit-" + name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        makeFile("M", {{1, "total 30"}});
        makeFile("L", {{1, "ten"}, {2, "twenty"}, {3, "zero"}});
    }
    void TearDown() override {
        journal_disk::setBeforeDiskStep(nullptr);
        if (JournalUnit::isOpen())
            JournalUnit::commit();
    }

    QString path(const char* table) const { return folder + "/cds" + table + ".xml"; }

    void makeFile(const char* table, std::initializer_list<std::pair<int, const char*>> rows) {
        ClientDataSet ds;
        ds.fieldDefs().add("k", FieldType::Integer);
        ds.fieldDefs().add("text", FieldType::String, 20);
        ds.createDataSet();
        for (const auto& [k, text] : rows) {
            ds.append();
            ds.fieldByName("k").setAsInteger(k);
            ds.fieldByName("text").setAsString(text);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.saveToFile(path(table));
    }

    QString rowsOf(const char* table) {
        ClientDataSet ds;
        ds.setFileName(path(table));
        ds.open();
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName("k").asString() + ":" + ds.fieldByName("text").asString();
        ds.close();
        rows.sort();
        return rows.join(' ');
    }

    // The post: the master row changed, every line deleted and the new lines inserted, each
    // change merged on its own as the family's apply does.
    static void post(ClientDataSet& master, ClientDataSet& lines) {
        master.first();
        master.edit();
        master.fieldByName("text").setAsString("total 45");
        master.post();
        master.mergeChangeLog();
        while (!lines.isEmpty()) {
            lines.first();
            lines.deleteRecord();
            lines.mergeChangeLog();
        }
        for (const auto& [k, text] : {std::pair{1, "ten"}, {2, "twenty"}, {3, "fifteen"}}) {
            lines.append();
            lines.fieldByName("k").setAsInteger(k);
            lines.fieldByName("text").setAsString(text);
            lines.post();
            lines.mergeChangeLog();
        }
    }

    QString folder;
};

const QString kBefore = "1:total 30 | 1:ten 2:twenty 3:zero";
const QString kAfter = "1:total 45 | 1:ten 2:twenty 3:fifteen";

TEST_F(JournalUnitTest, AKillAtAnyDiskStepLeavesEveryTableBeforeOrAfterAllAlike) {
    OpenTables tables(path("M"), path("L"));
    ClientDataSet& master = tables.master;
    ClientDataSet& lines = tables.lines;
    // What a kill -9 right before each write or flush would leave on disk.
    QList<Folder> killedAt;
    journal_disk::setBeforeDiskStep([&] { killedAt << readFolder(folder); });
    ASSERT_TRUE(JournalUnit::begin());
    EXPECT_FALSE(JournalUnit::begin()); // the open unit holds a nested write
    post(master, lines);
    JournalUnit::commit();
    journal_disk::setBeforeDiskStep(nullptr);
    killedAt << readFolder(folder); // killed once the post returned
    // Each journal's creation, the eight entries, two flushes and the commit record.
    ASSERT_GE(killedAt.size(), 12);
    tables.closeUnwritten();

    for (int step = 0; step < killedAt.size(); ++step) {
        writeFolder(folder, killedAt[step]);
        const QString state = rowsOf("M") + " | " + rowsOf("L");
        if (step + 1 < killedAt.size() - 1)
            EXPECT_EQ(state, kBefore) << "killed before disk step " << step + 1;
        else
            EXPECT_EQ(state, kAfter) << "killed before disk step " << step + 1;
        EXPECT_FALSE(QFile::exists(ChangeJournal::pathFor(path("L")))) << step;
    }
}

TEST_F(JournalUnitTest, ChangesOutsideAUnitCountOneByOneAndAUnitThatNeverCommittedIsDropped) {
    {
        OpenTables tables(path("M"), path("L"));
        ClientDataSet& master = tables.master;
        ClientDataSet& lines = tables.lines;
        lines.last();
        lines.edit();
        lines.fieldByName("text").setAsString("zero, outside");
        lines.post();
        lines.mergeChangeLog(); // outside a unit: on disk at once
        ASSERT_TRUE(JournalUnit::begin());
        post(master, lines);
        // Killed here: the unit's entries are written but its commit never came.
        const Folder killed = readFolder(folder);
        JournalUnit::commit();
        tables.closeUnwritten();
        writeFolder(folder, killed);
    }
    EXPECT_EQ(rowsOf("M") + " | " + rowsOf("L"), "1:total 30 | 1:ten 2:twenty 3:zero, outside");
    EXPECT_EQ(readFolder(folder).keys(), (QStringList{"cdsL.xml", "cdsM.xml"}));
}

TEST_F(JournalUnitTest, ADamagedCommitLogIsRefusedByNameAndNothingIsChanged) {
    OpenTables tables(path("M"), path("L"));
    ClientDataSet& master = tables.master;
    ClientDataSet& lines = tables.lines;
    ASSERT_TRUE(JournalUnit::begin());
    post(master, lines);
    JournalUnit::commit();
    ASSERT_TRUE(JournalUnit::begin());
    post(master, lines);
    JournalUnit::commit();
    Folder crash = readFolder(folder);
    tables.closeUnwritten();
    const QString log = "journal.commits";
    ASSERT_TRUE(crash.contains(log));
    const struct {
        const char* name;
        QByteArray bytes;
    } damages[] = {
        {"not a commit log", QByteArray("<DATAPACKET/> and more bytes than a header")},
        {"a damaged first of two records",
         QByteArray(crash[log]).replace(16 + 3, 1, QByteArray(1, char(crash[log][19] ^ 1)))},
    };
    for (const auto& damage : damages) {
        crash[log] = damage.bytes;
        writeFolder(folder, crash);
        ClientDataSet ds;
        ds.setFileName(path("L"));
        try {
            ds.open();
            ADD_FAILURE() << damage.name << ": opened";
        } catch (const DataPacketError& e) {
            EXPECT_TRUE(e.message().contains(JournalUnit::commitLogPath(path("L"))))
                << damage.name << ": " << e.message().toStdString();
        }
        EXPECT_EQ(readFolder(folder), crash) << damage.name;
    }
}

} // namespace
