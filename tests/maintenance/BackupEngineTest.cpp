// One backup and one restore of the data folder through the engine, on the briefcase files,
// an SQLite store and an embedded Firebird database, and the failures that must leave the
// data folder and an earlier archive as they were.
#include "BackupEngineFixture.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ResidentTables.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "support/TestSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

const QString Success;
// This is the same text ReturnCodeMessage(12) gives, as ReturnCodeTexts checks. A cancelled run
// must return exactly this, with no reason line after it.
const QString Cancelled = QStringLiteral("Terminated by user request.");

// A failed restore gives its code's text and, on the next line, the reason.
::testing::AssertionResult RestoreFailedWith(const QString& result, int code) {
    // The trailing newline means a result that is only the code's text fails. The size test then
    // asks for at least one character of reason after it. For example, code 98 must give "Error
    // during verification of files.\n" followed by some text.
    const QString codeText = TDataModule_BackupAndRestore::ReturnCodeMessage(code) + '\n';
    if (result.startsWith(codeText) && result.size() > codeText.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result: " << result.toStdString();
}

// The names a backup must archive: the data folder's own regular files, not hidden ones.
QStringList archivableNames(const QString& folder) {
    // QDir::Files without QDir::Hidden lists only the regular files directly in the folder.
    // Subfolders such as sub are therefore not expected in the archive, and neither is
    // sub/inner.txt.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
    names.sort();
    return names;
}

// The data folder's files; the Firebird database file is left out, since the embedded
// engine writes its header at every attach (its rows are compared instead).
QMap<QString, QByteArray> dataFiles(const QString& folder) {
    // The keys are names relative to the folder, so the database file is removed by its plain
    // name.
    QMap<QString, QByteArray> files = BackupEngineFixture::snapshot(folder);
    files.remove(QStringLiteral("PAVILO.FDB"));
    return files;
}

// Every entry in the folder, hidden ones included, except the one name that belongs there. A test
// expects this list to be empty, or to hold only its own extra file, so any temporary file or
// staging folder a run leaves behind makes the test fail.
QStringList leftovers(const QString& folder, const QString& except) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(except);
    return names;
}

// The parameters are the store kind, the compression level passed to backup(), and the value for
// TestFileByFileSwap. The test names call the last one FileByFile or Exchange.
class BackupRoundTrip
    : public ::testing::TestWithParam<std::tuple<StoreKind, int /*compression*/, bool>> {};

TEST_P(BackupRoundTrip, RestoreBringsBackTheBackedUpStore) {
    const auto [store, level, fileByFile] = GetParam();
    BackupEngineFixture fixture(store);
    // This is set before either run, so the backup and the restore both use the chosen swap.
    fixture.engine().TestFileByFileSwap = fileByFile;
    const QStringList before = fixture.memberNames();
    // The fixture seeds exactly these two members. The archive must bring back this list.
    ASSERT_EQ(before, (QStringList{QStringLiteral("Ada"), QStringLiteral("Grace")}));

    ASSERT_EQ(fixture.backup(level), Success);
    // A successful backup leaves the overall bar full.
    EXPECT_EQ(fixture.progress().overallBar->value(), 100);

    // The archive holds exactly the data folder's own files (and the database's backup).
    QStringList expected = archivableNames(fixture.dataFolder());
    // For Firebird the archive also holds the database's backup file and the results text of that
    // step. Neither of them is a file in the data folder.
    if (store == StoreKind::Firebird)
        expected << QStringLiteral("GBK Backup Results.txt") << QStringLiteral("PV.gbk");
    expected.sort();
    EXPECT_EQ(fixture.unzipNames(), expected);
    // The comment must be the fixed prefix, one token without spaces, and a time whose hour has
    // one or two digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^PV v1 full backup \\S+ \\d{1,2}:\\d\\d:\\d\\d$"))
            .match(fixture.unzipComment())
            .hasMatch())
        << fixture.unzipComment().toStdString();
    // Only the archive may remain in the destination folder after the run.
    EXPECT_TRUE(leftovers(fixture.driveFolder(), QStringLiteral("Pavilo v1_Backup")).isEmpty());

    // The row is added after the backup, so the count goes from 3 back to 2 only if the restore
    // really replaced the store.
    fixture.addMember(QStringLiteral("Hedy"));
    ASSERT_EQ(fixture.memberNames().size(), 3);
    // The member table lives on in memory: the restore is still what its next opening shows.
    EXPECT_EQ(pd::ResidentTables::homesHeld().isEmpty(), store != StoreKind::Briefcase);
    // The folder gets an unusual mode: rwx for the owner, r-x for the group, and nothing for
    // others. The comparison after the restore then shows that the restored folder keeps these
    // permissions.
    QFile::setPermissions(fixture.dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup);
    const auto folderPermissions = QFileInfo(fixture.dataFolder()).permissions();
    // The dataFolder() text ends in a slash here, so this is a hidden file inside the data folder.
    // The archive leaves it out (see archivableNames).
    const QString hidden = fixture.dataFolder() + QStringLiteral(".hidden");
    const QByteArray hiddenBefore = BackupEngineFixture::readAll(hidden);

    ASSERT_EQ(fixture.restore(), Success);
    EXPECT_EQ(fixture.memberNames(), before);
    EXPECT_EQ(QFileInfo(fixture.dataFolder()).permissions(), folderPermissions);
    // Files the archive does not hold stay.
    EXPECT_EQ(BackupEngineFixture::readAll(hidden), hiddenBefore);
    EXPECT_TRUE(QFile::exists(fixture.dataFolder() + QStringLiteral("sub/inner.txt")));
    // No staging folder is left beside the data folder.
    const QString parent = QFileInfo(QDir::cleanPath(fixture.dataFolder())).absolutePath();
    EXPECT_EQ(leftovers(parent, QStringLiteral("1.0.0")), QStringList());
    // Only the Firebird restore writes a results text into the data folder, and it stays there.
    if (store == StoreKind::Firebird) {
        EXPECT_TRUE(
            QFile::exists(fixture.dataFolder() + QStringLiteral("GBK Restore Results.txt")));
    }
}

// There are five combinations, so every store kind, every compression level and both swap ways run
// at least once. Each test name joins the store kind's name, "Level" with the level, and
// "FileByFile" or "Exchange".
INSTANTIATE_TEST_SUITE_P(Stores, BackupRoundTrip,
                         ::testing::Values(std::make_tuple(StoreKind::Briefcase, 0, false),
                                           std::make_tuple(StoreKind::Briefcase, 1, true),
                                           std::make_tuple(StoreKind::Sqlite, 2, false),
                                           std::make_tuple(StoreKind::Sqlite, 0, true),
                                           std::make_tuple(StoreKind::Firebird, 1, false)),
                         [](const auto& info) {
                             return std::string(storeKindName(std::get<0>(info.param))) + "Level" +
                                    std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "FileByFile" : "Exchange");
                         });

// ---- failures: the data folder and the earlier archive stay as they were ----------------

class BackupFailure : public ::testing::TestWithParam<StoreKind> {
protected:
    // Every failure test starts from the same state. The large incompressible file makes the next
    // run take many blocks, so a cancel or a write limit strikes midway. The first backup gives
    // the earlier archive to protect. Hedy is then added, so a restore that went through would
    // show two members instead of three.
    void SetUp() override {
        fixture = std::make_unique<BackupEngineFixture>(GetParam());
        addLargeFile(fixture->dataFolder() + QStringLiteral("photos.bin"));
        ASSERT_EQ(fixture->backup(0), Success);
        fixture->addMember(QStringLiteral("Hedy"));
        archiveBefore = BackupEngineFixture::readAll(fixture->archiveFile());
        dataBefore = dataFiles(fixture->dataFolder());
        // A file in the destination that the engine did not write. Every failure must leave it in
        // place.
        otherFile = fixture->driveFolder() + QStringLiteral("holiday.txt");
        QFile other(otherFile);
        other.open(QIODevice::WriteOnly);
        other.write("someone else's file");
    }

    // The earlier archive stays byte for byte, the data files stay unchanged, and the store still
    // has the three members. The destination holds only the archive and holiday.txt, and no
    // staging folder stays beside the data folder.
    void expectUntouched() {
        EXPECT_EQ(BackupEngineFixture::readAll(fixture->archiveFile()), archiveBefore);
        EXPECT_TRUE(dataFiles(fixture->dataFolder()) == dataBefore);
        EXPECT_EQ(fixture->memberNames().size(), 3);
        QStringList drive = leftovers(fixture->driveFolder(), QStringLiteral("Pavilo v1_Backup"));
        EXPECT_EQ(drive, QStringList{QStringLiteral("holiday.txt")});
        const QString parent = QFileInfo(QDir::cleanPath(fixture->dataFolder())).absolutePath();
        EXPECT_EQ(leftovers(parent, QStringLiteral("1.0.0")), QStringList());
    }

    // Cancels as soon as the overall bar has moved.
    void cancelWhenTheBarMoves() {
        // The lambda has no context object, so it runs directly inside the engine's own setValue
        // call. Any value strictly between 0 and 100 cancels the run while it is in progress.
        // Later changes call TerminateProcess again.
        QObject::connect(fixture->progress().overallBar, &QProgressBar::valueChanged,
                         [this](int value) {
                             if (value > 0 && value < 100)
                                 fixture->engine().TerminateProcess();
                         });
    }

    std::unique_ptr<BackupEngineFixture> fixture;
    QByteArray archiveBefore;
    QMap<QString, QByteArray> dataBefore;
    QString otherFile;
};

TEST_P(BackupFailure, CancelHalfwayThroughABackupKeepsTheEarlierArchive) {
    cancelWhenTheBarMoves();
    EXPECT_EQ(fixture->backup(2), Cancelled);
    // A value above 0 shows that the cancel came after the run had started, not before it.
    EXPECT_GT(fixture->progress().overallBar->value(), 0);
    expectUntouched();
}

TEST_P(BackupFailure, CancelHalfwayThroughARestoreKeepsTheDataFolder) {
    cancelWhenTheBarMoves();
    EXPECT_EQ(fixture->restore(), Cancelled);
    expectUntouched();
}

TEST_P(BackupFailure, AWriteFailureDuringABackupKeepsTheEarlierArchive) {
    // The limit is 1 MiB, or 1048576 bytes, which is less than the 4 MB photos.bin. Writing that
    // file stops partway through, and the backup must return the bare text of code 6.
    fixture->engine().TestWriteLimit = 1024 * 1024;
    EXPECT_EQ(fixture->backup(0), TDataModule_BackupAndRestore::ReturnCodeMessage(6));
    expectUntouched();
}

TEST_P(BackupFailure, AWriteFailureDuringARestoreKeepsTheDataFolder) {
    // The same limit hits while the restore writes the extracted photos.bin. The result must be
    // the text of code 11 plus a reason.
    fixture->engine().TestWriteLimit = 1024 * 1024;
    EXPECT_TRUE(RestoreFailedWith(fixture->restore(), 11));
    expectUntouched();
}

TEST_P(BackupFailure, ADamagedArchiveIsRefused) {
    QByteArray damaged = archiveBefore;
    // Half of the bytes are cut off, which loses the end of the zip file, where its central
    // directory lies.
    damaged.truncate(damaged.size() / 2);
    QFile archive(fixture->archiveFile());
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archive.write(damaged);
    archive.close();
    // The damaged bytes become the reference, because the restore must not change the archive
    // either.
    archiveBefore = damaged;
    EXPECT_TRUE(RestoreFailedWith(fixture->restore(), 8));
    expectUntouched();
}

TEST_P(BackupFailure, ABadCrcInTheLastEntryIsRefused) {
    // The archive is stored without compression: change one byte of the last entry's data.
    const QList<pavilo::archive::Entry> entries =
        pavilo::archive::readEntries(fixture->archiveFile());
    ASSERT_FALSE(entries.isEmpty());
    const QByteArray lastName = entries.last().name.toUtf8();
    // This is the last local file header signature in the archive, which belongs to the last
    // entry.
    const qsizetype header = archiveBefore.lastIndexOf("PK\x03\x04");
    ASSERT_GT(header, 0);
    // The offset is taken as the end of the entry's name in that header plus four bytes. The
    // changed byte lies half the entry's size beyond that, so it falls inside the stored data and
    // not in the header.
    const qsizetype data = archiveBefore.indexOf(lastName, header) + lastName.size() + 4;
    QByteArray damaged = archiveBefore;
    // An XOR with a nonzero constant always changes the byte. The names and sizes stay valid, so
    // only the data's CRC check can find the damage.
    damaged[data + entries.last().size / 2] =
        static_cast<char>(damaged[data + entries.last().size / 2] ^ 0x5a);
    QFile archive(fixture->archiveFile());
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archive.write(damaged);
    archive.close();
    archiveBefore = damaged;
    EXPECT_TRUE(RestoreFailedWith(fixture->restore(), 9));
    expectUntouched();
}

TEST_P(BackupFailure, AFileThatCannotBeReadEndsTheRunNamingIt) {
    // The file goes between the scan and its reading.
    const QString vanishing = fixture->dataFolder() + QStringLiteral("zz-last.txt");
    QFile file(vanishing);
    file.open(QIODevice::WriteOnly);
    file.write("gone before it is read");
    file.close();
    // The file will be gone when expectUntouched compares the data folder, so it is left out of
    // the reference.
    dataBefore.remove(QStringLiteral("zz-last.txt"));
    // The file is removed on the first change of the file bar, after the scan has listed it. Later
    // calls find nothing to remove.
    QObject::connect(fixture->progress().fileBar, &QProgressBar::valueChanged,
                     [&] { QFile::remove(vanishing); });
    EXPECT_EQ(fixture->backup(0), TDataModule_BackupAndRestore::ReturnCodeMessage(5));
    // The run's trace must name the file that could not be read.
    EXPECT_TRUE(fixture->traceLines().filter(QStringLiteral("zz-last.txt")).size() > 0);
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Stores, BackupFailure,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird),
                         [](const auto& info) { return storeKindName(info.param); });

TEST(BackupChecks, AnInterBaseRestoreWithoutTheDatabaseBackupIsAServiceError) {
    BackupEngineFixture fixture(StoreKind::Firebird);
    // An archive of the data folder alone, as a backup in another mode writes it.
    DataStoreMode = StoreDemonstration;
    ASSERT_EQ(fixture.backup(0), Success);
    DataStoreMode = StoreInterBase;
    fixture.addMember(QStringLiteral("Hedy"));
    const auto dataBefore = dataFiles(fixture.dataFolder());
    QString result;
    // The engine is called directly here, not through backup() or restore(), so the test
    // disconnects and reconnects itself, as the wizard would.
    fixture.engine().IB_disconnect();
    // The first argument is 1, the restore this test names. It must throw, and ProcessDone() must
    // still report the run as ended.
    EXPECT_THROW(fixture.engine().BeginDatabaseProcess(1, fixture.driveFolder(), result,
                                                       &fixture.progress().page, 0, false),
                 pavilo::Exception);
    EXPECT_TRUE(fixture.engine().ProcessDone());
    fixture.engine().IB_connect();
    EXPECT_TRUE(dataFiles(fixture.dataFolder()) == dataBefore);
    EXPECT_EQ(fixture.memberNames().size(), 3);
}

TEST(BackupChecks, ARestoredSqliteStoreMustPassItsIntegrityCheck) {
    BackupEngineFixture fixture(StoreKind::Sqlite);
    // An archive whose store file is not a database.
    const QString bogus = fixture.driveFolder() + QStringLiteral("bogus");
    QFile file(bogus);
    file.open(QIODevice::WriteOnly);
    // The file starts with the SQLite header string and a NUL byte, followed by 4096 filler bytes.
    // It looks like a database at its start, but it cannot pass SQLite's integrity check.
    file.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(4096, 'x')));
    file.close();
    // The bogus file goes into the archive under the store's name, stored without compression and
    // with an empty comment.
    pavilo::archive::writeArchive(fixture.archiveFile(), {{bogus, QStringLiteral("PAVILO.jds")}},
                                  pavilo::archive::Compression::None, QString(), {});
    QFile::remove(bogus);
    const auto dataBefore = dataFiles(fixture.dataFolder());
    // Code 98 is "Error during verification of files.", as ReturnCodeTexts checks.
    EXPECT_TRUE(RestoreFailedWith(fixture.restore(), 98));
    EXPECT_TRUE(dataFiles(fixture.dataFolder()) == dataBefore);
}

TEST(BackupChecks, TheDataFolderOrAFolderInsideItIsRefusedAsDestination) {
    BackupEngineFixture fixture(StoreKind::Briefcase);
    // There are three destinations: the data folder itself, its existing subfolder sub, and a
    // nested folder that does not exist yet and already ends with a slash.
    for (const QString& folder :
         {fixture.dataFolder(), fixture.dataFolder() + QStringLiteral("sub"),
          fixture.dataFolder() + QStringLiteral("new/deeper/")}) {
        const auto dataBefore = dataFiles(fixture.dataFolder());
        QString result;
        // The first argument is 0, and there is no progress page. The refusal must come back in
        // result without touching the data folder.
        fixture.engine().BeginDatabaseProcess(0, folder, result, nullptr, 0, false);
        // The folder in the refusal text always ends with one slash. For example,
        // dataFolder()+"sub" becomes dataFolder()+"sub/", and "new/deeper/" stays as it is.
        EXPECT_EQ(result, TDataModule_BackupAndRestore::DestinationRefusal(
                              folder.endsWith('/') ? folder : folder + '/'));
        EXPECT_TRUE(dataFiles(fixture.dataFolder()) == dataBefore);
    }
}

TEST(BackupChecks, ThePasswordIsNeverTraced) {
    BackupEngineFixture fixture(StoreKind::Firebird);
    ASSERT_EQ(fixture.backup(0), Success);
    ASSERT_EQ(fixture.restore(), Success);
    // The password text must appear in no trace line of either run.
    EXPECT_TRUE(fixture.traceLines().filter(QStringLiteral("embedded-secret")).isEmpty());
    // The finish line appears exactly twice, once for the backup and once for the restore.
    EXPECT_TRUE(fixture.traceLines().filter(QStringLiteral("  -- Normal Finish -- ")).size() == 2);
}

TEST(BackupChecks, TheLogIsWrittenInTheTemporaryFolderWithoutFollowingALink) {
    BackupEngineFixture fixture(StoreKind::Briefcase);
    const QString victim = fixture.driveFolder() + QStringLiteral("victim.txt");
    QFile file(victim);
    file.open(QIODevice::WriteOnly);
    file.write("keep me");
    file.close();
    const QString log = ProgramTempPath + QStringLiteral("Application Data Backup Log.txt");
    // A symbolic link waits at the log's path and points at a file in the destination folder.
    ASSERT_TRUE(QFile::link(victim, log));
    ASSERT_EQ(fixture.backup(0), Success);
    EXPECT_EQ(BackupEngineFixture::readAll(victim), QByteArray("keep me"));
    // The backup must replace the link with a regular file and leave the linked file's contents
    // alone. The new log names the member table's briefcase file.
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_TRUE(BackupEngineFixture::readAll(log).contains("cdsMEMBER.xml"));
}

TEST(BackupChecks, ReturnCodeTexts) {
    struct Case {
        int code;
        const char* text;
    };
    // Codes 0 and 42 both fall back to the general text with their own number. The other codes
    // have texts of their own.
    for (const Case& c :
         {Case{0, "Other error (Error code 0)."}, Case{42, "Other error (Error code 42)."},
          Case{2, "Error due to a full disk."}, Case{12, "Terminated by user request."},
          Case{98, "Error during verification of files."}})
        EXPECT_EQ(TDataModule_BackupAndRestore::ReturnCodeMessage(c.code),
                  QString::fromUtf8(c.text));
}

} // namespace

namespace {

// A briefcase table open in its module while the backup runs: its posted rows are in the
// archive, and after a restore its module writes no older rows over the restored file.
class OpenBriefcaseTable : public ::testing::Test {
protected:
    // The briefcase file must exist with its two fields before the module is created. The fixture
    // member is built before SetUp runs, so ProgramDataPath already names the data folder that
    // gets archived.
    void SetUp() override {
        pd::ClientDataSet file;
        file.fieldDefs().add(QStringLiteral("sys_use_key"), pd::FieldType::String, 40, true);
        file.fieldDefs().add(QStringLiteral("sys_use_date1"), pd::FieldType::DateTime);
        file.createDataSet();
        file.saveToFile(sysUseFile());
        file.close();
        DataModule_SYSUSE = new TDataModule_SYSUSE();
    }
    // The module goes before the fixture, which is destroyed after TearDown. The global is set to
    // null so that later tests find no stale pointer.
    void TearDown() override {
        delete DataModule_SYSUSE;
        DataModule_SYSUSE = nullptr;
    }

    static QString sysUseFile() { return ProgramDataPath + QStringLiteral("cdsSYS_USE.xml"); }

    // Posts the fact's date through the module (a new row the first time).
    static void postDate(const QDateTime& when) {
        pd::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
        data.edit();
        data.fieldByName(QStringLiteral("sys_use_date1")).setAsDateTime(when);
        data.post();
    }

    // A separate read-only dataset reads the file as it is on disk, not the module's copy in
    // memory.
    static QList<QDateTime> datesIn(const QString& path) {
        pd::ClientDataSet file;
        file.readOnly = true;
        file.setFileName(path);
        file.open();
        QList<QDateTime> dates;
        for (file.first(); !file.eof(); file.next())
            dates << file.fieldByName(QStringLiteral("sys_use_date1")).asDateTime();
        file.close();
        return dates;
    }

    BackupEngineFixture fixture{StoreKind::Briefcase};
};

TEST_F(OpenBriefcaseTable, ItsPostedRowsAreArchivedAndARestoreIsNotWrittenOver) {
    // A fixed moment, so the comparisons do not depend on the clock.
    const QDateTime backedUp(QDate(2026, 3, 1), QTime(10, 0));
    ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(QStringLiteral("LastBackup")));
    postDate(backedUp);
    ASSERT_EQ(fixture.backup(0), Success);
    // The backup must leave the module's table open.
    EXPECT_TRUE(DataModule_SYSUSE->ClientDataSet_SysUse.active());

    QTemporaryDir out(pavilo::test::sandboxPath() + QStringLiteral("/extract-XXXXXX"));
    pavilo::archive::extractArchive(fixture.archiveFile(), out.path(), {});
    // The row posted while the table was open is in the archived file.
    EXPECT_EQ(datesIn(out.filePath(QStringLiteral("cdsSYS_USE.xml"))), QList{backedUp});

    // This later row exists only in the store that the restore replaces.
    postDate(backedUp.addDays(5));
    ASSERT_EQ(fixture.restore(), Success);
    EXPECT_TRUE(DataModule_SYSUSE->ClientDataSet_SysUse.active());
    // Closing the module after the restore must not write the later row back over the restored
    // file or leave a journal beside it.
    DataModule_SYSUSE->DataSetClose();
    EXPECT_EQ(datesIn(sysUseFile()), QList{backedUp});
    EXPECT_FALSE(QFile::exists(sysUseFile() + QStringLiteral(".journal")));
}

} // namespace

namespace {

// A write-ahead log or rollback journal of the SQLite store belongs to the store as it is: it
// is not archived beside the snapshot, and an old one does not stay beside a restored store.
class SqliteCompanions : public ::testing::TestWithParam<bool /*file by file*/> {};

TEST_P(SqliteCompanions, StayOutOfTheArchiveAndGoOnRestore) {
    BackupEngineFixture fixture(StoreKind::Sqlite);
    fixture.engine().TestFileByFileSwap = GetParam();
    // These are the write-ahead log and rollback journal names beside the store file. Each is
    // written with 4096 bytes.
    const QStringList companions{QStringLiteral("PAVILO.jds-wal"),
                                 QStringLiteral("PAVILO.jds-journal")};
    const auto writeCompanions = [&] {
        for (const QString& name : companions) {
            QFile file(fixture.dataFolder() + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'w'));
        }
    };
    writeCompanions();
    // On failure, the message shows the trace lines containing "AtFile", joined by "|".
    ASSERT_EQ(fixture.backup(0), Success)
        << fixture.traceLines().filter("AtFile").join("|").toStdString();
    for (const QString& name : companions)
        EXPECT_FALSE(fixture.unzipNames().contains(name));
    fixture.addMember(QStringLiteral("Hedy"));
    // Fresh companions are written before the restore, so the restore has old ones to remove.
    writeCompanions();
    ASSERT_EQ(fixture.restore(), Success);
    for (const QString& name : companions)
        EXPECT_FALSE(QFile::exists(fixture.dataFolder() + name)) << name.toStdString();
    EXPECT_EQ(fixture.memberNames(), (QStringList{QStringLiteral("Ada"), QStringLiteral("Grace")}));
}

INSTANTIATE_TEST_SUITE_P(Swaps, SqliteCompanions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FileByFile" : "Exchange"; });

} // namespace

namespace {

TEST(BackupChecks, TheArchivedDatabaseBackupRestoresWithGbak) {
    BackupEngineFixture fixture(StoreKind::Firebird);
    ASSERT_EQ(fixture.backup(1), Success);
    QTemporaryDir out(pavilo::test::sandboxPath() + QStringLiteral("/gbak-XXXXXX"));
    pavilo::archive::extractArchive(fixture.archiveFile(), out.path(), {});
    // The results file from gbak's backup step must hold its closing message.
    EXPECT_TRUE(BackupEngineFixture::readAll(out.filePath(QStringLiteral("GBK Backup Results.txt")))
                    .contains("closing file, committing, and finishing"));
    const QString rebuilt = out.filePath(QStringLiteral("rebuilt.fdb"));
    // gbak -c builds a new database from the archived backup. runProgram fails the test if gbak
    // does not end well, and the rebuilt file must not be empty.
    runProgram(QStringLiteral("gbak"),
               {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                out.filePath(QStringLiteral("PV.gbk")), rebuilt});
    EXPECT_GT(QFileInfo(rebuilt).size(), 0);
}

} // namespace

namespace {

TEST(BackupChecks, TheOverallBarOnlyMovesForwardThroughWritingAndVerifying) {
    BackupEngineFixture fixture(StoreKind::Briefcase);
    // 2 MB of incompressible data, so the bar changes many times during writing and verifying.
    addLargeFile(fixture.dataFolder() + QStringLiteral("photos.bin"), 2);
    QList<int> values;
    QObject::connect(fixture.progress().overallBar, &QProgressBar::valueChanged,
                     [&](int value) { values << value; });
    ASSERT_EQ(fixture.backup(1), Success);
    ASSERT_GT(values.size(), 4);
    // is_sorted allows equal neighbours but never a step back.
    EXPECT_TRUE(std::is_sorted(values.cbegin(), values.cend()));
    EXPECT_EQ(values.last(), 100);
}

} // namespace
