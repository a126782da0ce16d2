// Whole runs of the backup and restore wizard through the main window's actions, on the
// briefcase files, an SQLite store and an embedded Firebird store: a backup, a member added,
// a restore; the failures that must leave the data folder and the earlier archive as they
// were, reported on the result page or through the error handler; the mail step.
#include "BackupEngineFixture.h"
#include "BackupWizardFixture.h"
#include "common/SettingsFile.h"
#include "maintenance/AppStartActivity.h"
#include "maintenance/BackupAndRestorePages.h"
#include "maintenance/DataModuleBackupAndRestore.h"
#include "maintenance/FormBackupAndRestore.h"
#include "platform/archive/ZipArchive.h"
#include "program/DataStoreMode.h"
#include "program/ProductConstants.h"
#include "shell/MainForm.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace pavilo::test;

namespace {

// The exact heading of a run that ends well. Tests compare against it with equality.
const QString Success = QStringLiteral("Process completed Success.");

// Builds the expected heading for a return code. For example, code 12 gives this first line,
// "\n\r", then the engine's message for 12.
QString failureHeading(int code) {
    return QStringLiteral("Process completed in error state.\n\r") +
           TDataModule_BackupAndRestore::ReturnCodeMessage(code);
}

// "unzip -Z1" lists one entry name per line. Empty lines are dropped and the names sorted so they
// compare with a sorted directory listing.
QStringList archivedNames(const QString& archive) {
    QStringList names =
        QString::fromUtf8(runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

} // namespace

// Each test runs once per store kind listed in the instantiation at the end of the file.
class BackupWizardRuns : public BackupWizardTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        BackupWizardTest::SetUp();
        startOn(GetParam());
        // Checks that the program opened the requested store kind before any run is tested.
        ASSERT_EQ(DataStoreMode, TestStore::storeMode(GetParam()));
        // A known member in the store, so the test can see that a restore brings it back.
        addMember(QStringLiteral("Lovelace"));
        // The folder name contains a space, so paths are not split on blanks anywhere along the
        // run.
        drive = newFolder(QStringLiteral("Show Stick"));
        archive = drive + BackupArchiveBaseName;
    }

    // Runs a wizard to its result page and returns the heading; Finished closes it.
    QString runToResult(QAction* action,
                        const std::function<void(TForm_BackupAndRestore&)>& beforeNext = {}) {
        // Stays empty when the wizard never reaches its result page. A test comparing it then
        // fails.
        QString heading;
        runWizard(action, [&](TForm_BackupAndRestore& wizard) {
            chooseFolder(wizard, drive);
            if (beforeNext)
                beforeNext(wizard);
            // The run ends inside this click, so the page index can be checked straight after.
            QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
            EXPECT_EQ(wizard.PageIndex(), 2);
            // Stops here so the result page, which does not exist, is never read.
            if (wizard.PageIndex() != 2)
                return;
            heading = resultPage(wizard)->Label_Heading->text();
            // On the result page Next is the Finished button, which closes the wizard.
            QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
            EXPECT_FALSE(wizard.isVisible());
        });
        return heading;
    }

    // After a restore the program must have reopened the same store kind, with the backup action
    // usable again and the logged-on text in the status panel.
    void expectStoreOpen() {
        EXPECT_EQ(DataStoreMode, TestStore::storeMode(GetParam()));
        EXPECT_TRUE(mainWindow().Action_FormBackup->isEnabled());
        EXPECT_EQ(mainWindow().Panel0->text(), " Logged on...");
    }

    QString drive;
    QString archive;
};

TEST_P(BackupWizardRuns, ABackupAndARestoreBringBackTheStoreAsItWas) {
    // The window is widened by a second on each side, so a stamp kept to whole seconds still falls
    // inside it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QStringList expectedNames;
    // Listed just before Next, after the wizard opened, so any files written up to that point are
    // part of the expectation.
    const QString heading = runToResult(mainWindow().Action_FormBackup, [&](auto&) {
        expectedNames = QDir(dataFolder()).entryList(QDir::Files, QDir::Name);
    });
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(heading, Success);
    // The backup time is recorded.
    const QDateTime stamped = lastBackup();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
    // The archive holds exactly the data folder's files (and the database's backup).
    if (GetParam() == StoreKind::Firebird)
        expectedNames << QStringLiteral("PV.gbk") << QStringLiteral("GBK Backup Results.txt");
    expectedNames.sort();
    EXPECT_EQ(archivedNames(archive), expectedNames);
    // "unzip -z" prints the archive comment.
    const QString comment = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-z"), QStringLiteral("-q"), archive}));
    // Only the first ten characters of the stamp's text are compared, so the seconds part of the
    // comment need not match.
    EXPECT_TRUE(comment.startsWith(BackupComment + QLatin1Char(' ') +
                                   AppStartActivity::DateTimeText(stamped).left(10)))
        << comment.toStdString();

    // Taken after the backup but before the change, so it is the state the restore must bring
    // back.
    const QStringList members = memberNames();
    EXPECT_TRUE(members.contains(QStringLiteral("Lovelace")));
    // A change made after the backup. The restore must undo it.
    addMember(QStringLiteral("Hopper"));
    ASSERT_TRUE(memberNames().contains(QStringLiteral("Hopper")));

    EXPECT_EQ(runToResult(mainWindow().Action_FormRestore), Success);
    expectStoreOpen();
    // Equal to the list from before the change, so the member added after the backup is gone.
    EXPECT_EQ(memberNames(), members);
}

// The archive holds the record of the backup before it, since it is written first: a restore
// must not bring that older date back and with it a reminder the next morning.
TEST_P(BackupWizardRuns, ARestoreKeepsTheArchivesDateAsTheLastBackup) {
    // Sixty days back, so an older date brought back by the restore would fall far outside the
    // window checked below.
    setLastBackup(QDateTime::currentDateTime().addDays(-60));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(runToResult(mainWindow().Action_FormBackup), Success);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(runToResult(mainWindow().Action_FormRestore), Success);
    // The date must be the time of the backup just made, not the older one the restored data would
    // carry.
    EXPECT_GE(lastBackup(), before);
    EXPECT_LE(lastBackup(), after);

    // The program is restarted on the restored data. Answers are cleared first so only messages
    // from this start are checked.
    stop();
    answers.clear();
    start();
    ASSERT_TRUE(activate());
    EXPECT_FALSE(answers.texts().contains(AppStartActivity::BackupReminderText()))
        << answers.texts().join(QLatin1Char('\n')).toStdString();
}

TEST(BackupComments, GiveTheDateTheyWereWrittenWith) {
    const QDateTime noon(QDate(2026, 3, 4), QTime(12, 5, 9));
    const QDateTime midnight(QDate(2026, 3, 4), QTime(0, 0));
    // The midnight case checks that a zero time survives the round trip as well as a daytime one.
    for (const QDateTime& written : {noon, midnight})
        EXPECT_EQ(AppStartActivity::BackupDateOfComment(BackupComment + QLatin1Char(' ') +
                                                        AppStartActivity::DateTimeText(written)),
                  written);
    // Covers an empty comment, the prefix alone, a word instead of a date after the prefix, and
    // date-like text without the prefix. None of these may give a valid date.
    for (const QString& comment :
         {QString(), QStringLiteral("PV v1 full backup"), QStringLiteral("PV v1 full backup soon"),
          QStringLiteral("holiday photos 03/04/2026 12:05:09")})
        EXPECT_FALSE(AppStartActivity::BackupDateOfComment(comment).isValid())
            << comment.toStdString();
}

// ---- failures -------------------------------------------------------------------------------

enum class Failure {
    // The archive is cut to half its length before the restore reads it.
    DamagedArchive,
    // One data byte of the last stored entry is changed, so that entry no longer matches its
    // checksum.
    BadCrc,
    // Cancel is clicked once the overall bar has moved.
    CancelBackup,
    CancelRestore,
    // The window is closed instead of Cancel being clicked.
    CloseDuringBackup,
    // The backup's writes are capped through the module's write limit.
    WriteFailureBackup
};

struct FailureCase {
    Failure failure;
    // Chooses the restore action when true and the backup action otherwise.
    bool restore;
    // The return code the run must report. Its message text forms the expected heading.
    int code;
    // Appended to the store name to form the test's name.
    const char* name;
};

class BackupWizardFailures
    : public BackupWizardTest,
      public ::testing::WithParamInterface<std::tuple<StoreKind, FailureCase>> {
protected:
    void SetUp() override {
        // Read before the skip check, because the skip needs the kind.
        store = std::get<0>(GetParam());
        PAVILO_SKIP_UNLESS_STORE(store);
        BackupWizardTest::SetUp();
        startOn(store);
        // The large file is in place before the good backup below, so both that archive and each
        // failing run include it.
        addLargeFile(dataFolder() + QStringLiteral("photos.bin"));
        drive = newFolder(QStringLiteral("Stick"));
        archive = drive + BackupArchiveBaseName;
        QString heading;
        // A good archive is made first. Every failure case then works against it.
        runWizard(mainWindow().Action_FormBackup, [&](TForm_BackupAndRestore& wizard) {
            chooseFolderAndRun(wizard, drive);
            heading = resultPage(wizard)->Label_Heading->text();
        });
        ASSERT_EQ(heading, Success);
        // Added after the good backup, so a restore that went through would remove it; the member
        // check at the end catches that.
        addMember(QStringLiteral("Hopper"));
        // A file on the drive that does not belong to the program. The final listing shows it was
        // left alone.
        QFile other(drive + QStringLiteral("holiday.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's file");
    }

    void writeArchive(const QByteArray& bytes) {
        QFile file(archive);
        // Truncate makes the written bytes the whole file, even when they are shorter than the
        // archive they replace.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    StoreKind store = StoreKind::Briefcase;
    QString drive;
    QString archive;
};

TEST_P(BackupWizardFailures, LeaveTheDataFolderAndTheArchiveAsTheyWereAndSaySo) {
    const FailureCase c = std::get<1>(GetParam());
    // For the two damage cases this becomes the damaged bytes, so the final check expects the
    // damaged archive to be left untouched.
    QByteArray archiveBefore = BackupEngineFixture::readAll(archive);
    if (c.failure == Failure::DamagedArchive) {
        archiveBefore.truncate(archiveBefore.size() / 2);
        writeArchive(archiveBefore);
    } else if (c.failure == Failure::BadCrc) {
        // Stored without compression: one byte of the last entry's data changes.
        const QList<pavilo::archive::Entry> entries = pavilo::archive::readEntries(archive);
        ASSERT_FALSE(entries.isEmpty());
        const QByteArray lastName = entries.last().name.toUtf8();
        // The last local header signature in the file is taken as the start of the last entry's
        // header.
        const qsizetype header = archiveBefore.lastIndexOf("PK\x03\x04");
        // The data is taken to start 4 bytes past the end of the entry's name, searched from that
        // header onwards.
        const qsizetype data = archiveBefore.indexOf(lastName, header) + lastName.size() + 4;
        // The byte in the middle of the entry's data. For a 1000-byte entry it is 500 bytes past
        // the data start.
        const qsizetype at = data + entries.last().size / 2;
        // XOR with a nonzero constant always changes the byte, while the archive's length stays
        // the same.
        archiveBefore[at] = static_cast<char>(archiveBefore[at] ^ 0x5a);
        writeArchive(archiveBefore);
    }
    // Snapshots of the state that every failure must leave unchanged, compared at the end.
    const QMap<QString, QByteArray> dataBefore = dataFiles();
    const QStringList membersBefore = memberNames();
    const QDateTime backupBefore = lastBackup();
    QString heading;
    // Stays 0 if the watcher never fired. The check further down catches that.
    int barWhenStopped = 0;
    runWizard(c.restore ? mainWindow().Action_FormRestore : mainWindow().Action_FormBackup,
              [&](TForm_BackupAndRestore& wizard) {
                  chooseFolder(wizard, drive);
                  if (c.failure == Failure::WriteFailureBackup)
                      DataModule_BackupAndRestore->TestWriteLimit = 1024 * 1024;
                  const bool stopping = c.failure == Failure::CancelBackup ||
                                        c.failure == Failure::CancelRestore ||
                                        c.failure == Failure::CloseDuringBackup;
                  // The run is asked to stop as soon as the overall bar has moved: the
                  // window handles its events during the run, so this timer fires then.
                  QTimer watcher;
                  // Interval 0 makes the timer fire on each pass of the event loop the wizard runs
                  // during the run.
                  watcher.setInterval(0);
                  QObject::connect(&watcher, &QTimer::timeout, [&] {
                      auto* bar = wizard.findChild<QProgressBar*>(
                          QStringLiteral("fcProgressBar_OverallProgress"));
                      // Waits until the bar is strictly between 0 and 100, so the stop lands in
                      // the middle of the run.
                      if (!bar || bar->value() <= 0 || bar->value() >= 100)
                          return;
                      // Stopped first so the stop is requested only once.
                      watcher.stop();
                      barWhenStopped = bar->value();
                      if (c.failure == Failure::CloseDuringBackup)
                          wizard.close();
                      else
                          QTest::mouseClick(wizard.BitBtn_Cancel, Qt::LeftButton);
                      // The request does not close the window mid-run. The result page still
                      // follows.
                      EXPECT_TRUE(wizard.isVisible());
                  });
                  if (stopping)
                      watcher.start();
                  QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
                  // ASSERT leaves only this callback. The checks after runWizard still run and
                  // show what was left behind.
                  ASSERT_EQ(wizard.PageIndex(), 2);
                  heading = resultPage(wizard)->Label_Heading->text();
                  QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
                  EXPECT_FALSE(wizard.isVisible());
              });
    // Only the damaged-archive and bad-checksum cases are restores with a code other than 12.
    // Their heading goes on to name the archive.
    if (c.restore && c.code != 12) {
        // The code's text is followed by what was wrong with the archive, naming it.
        EXPECT_TRUE(heading.startsWith(failureHeading(c.code) + QLatin1Char('\n')))
            << heading.toStdString();
        EXPECT_TRUE(heading.contains(archive)) << heading.toStdString();
    } else {
        // The cancel, close and write-limit cases must show the code's text and nothing more.
        EXPECT_EQ(heading, failureHeading(c.code));
    }
    // Proves the stop came while the run was under way, not before it started.
    if (c.failure == Failure::CancelBackup || c.failure == Failure::CancelRestore ||
        c.failure == Failure::CloseDuringBackup)
        EXPECT_GT(barWhenStopped, 0);
    EXPECT_EQ(BackupEngineFixture::readAll(archive), archiveBefore);
    EXPECT_TRUE(dataFiles() == dataBefore);
    EXPECT_EQ(memberNames(), membersBefore);
    EXPECT_EQ(lastBackup(), backupBefore);
    QStringList driveFiles =
        QDir(drive).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(driveFiles, (QStringList{BackupArchiveBaseName, QStringLiteral("holiday.txt")}));
}

// Three stores times six cases gives eighteen tests.
INSTANTIATE_TEST_SUITE_P(
    Stores, BackupWizardFailures,
    ::testing::Combine(
        ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite, StoreKind::Firebird),
        ::testing::Values(
            FailureCase{Failure::DamagedArchive, true, 8, "DamagedArchive"},
            FailureCase{Failure::BadCrc, true, 9, "BadCrcInTheLastEntry"},
            FailureCase{Failure::CancelBackup, false, 12, "CancelDuringABackup"},
            FailureCase{Failure::CancelRestore, true, 12, "CancelDuringARestore"},
            FailureCase{Failure::CloseDuringBackup, false, 12, "WindowClosedDuringABackup"},
            FailureCase{Failure::WriteFailureBackup, false, 6, "WriteFailureDuringABackup"})),
    [](const auto& info) {
        // The store's name followed by the case's name.
        return std::string(storeKindName(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Stores, BackupWizardRuns,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- the mail step --------------------------------------------------------------------------

TEST_F(BackupWizardTest, ATickedMailBoxHandsTheArchiveToTheComposerAfterAGoodBackup) {
    // The mail step is tested on the briefcase files only.
    startOn(StoreKind::Briefcase);
    const QString bin = sandboxPath() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString recordFile = sandboxPath() + QStringLiteral("/mail-arguments");
    // A stand-in composer that records each argument on a line of its own.
    QFile script(bin + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each argument it receives on a line of its own into the record file,
    // replacing that file on every call.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                 recordFile.toUtf8() + "\"\n");
    script.close();
    // Made executable so the wizard's call to xdg-email runs this script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray previousPath = qgetenv("PATH");
    // The script's folder goes first on PATH, so it is found before any installed xdg-email.
    qputenv("PATH", bin.toLocal8Bit() + ':' + previousPath);
    const QString drive = newFolder(QStringLiteral("Mail Stick"));
    int level = -1;
    runBackup([&](TForm_BackupAndRestore& wizard) {
        chooseFolder(wizard, drive);
        // Ticking the mail box raises the compression level to 2.
        QTest::mouseClick(optionsPage(wizard)->CheckBox_Email, Qt::LeftButton);
        QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
        // Read after the run, so it shows the level the backup actually used.
        level = wizard.CompressionLevel();
        EXPECT_EQ(wizard.PageIndex(), 2);
    });
    // Restored before any check, so a failing check does not leave the changed PATH in place.
    qputenv("PATH", previousPath);
    EXPECT_EQ(level, 2);
    QFile recorded(recordFile);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Empty lines are dropped. An argument containing a newline would show up as two entries.
    const QStringList arguments =
        QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(arguments, (QStringList{"--subject", "Customer Backup File", "--body",
                                      "Just press send to email the backup file to CVNX.",
                                      "--attach", drive + BackupArchiveBaseName}));
}

TEST_F(BackupWizardTest, AnInterBaseRestoreWithoutTheDatabaseBackupGoesToTheErrorHandler) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::Firebird);
    startOn(StoreKind::Firebird);
    // An archive of the data folder alone, without "PV.gbk".
    const QString drive = newFolder(QStringLiteral("Old Stick"));
    const QString zipped = drive + QStringLiteral("old.zip");
    // -j stores bare file names without folders, matching how entries are named in the wizard's
    // archives.
    QStringList arguments{QStringLiteral("-j"), QStringLiteral("-q"), zipped};
    for (const QString& name : QDir(dataFolder()).entryList(QDir::Files))
        arguments << dataFolder() + name;
    runProgram(QStringLiteral("zip"), arguments);
    // Given the name the wizard looks for on the drive.
    ASSERT_TRUE(QFile::rename(zipped, drive + BackupArchiveBaseName));
    const QMap<QString, QByteArray> dataBefore = dataFiles();
    const QStringList membersBefore = memberNames();
    runRestore([&](TForm_BackupAndRestore& wizard) {
        chooseFolderAndRun(wizard, drive);
        // The wizard stays on the progress page; Cancel closes it.
        EXPECT_EQ(wizard.PageIndex(), 1);
        // The error reached the user as a message and was written to the trace.
        EXPECT_FALSE(answers.messages().empty());
        EXPECT_FALSE(traceLines().filter(QStringLiteral("*** ERROR *** ")).isEmpty());
        QTest::mouseClick(wizard.BitBtn_Cancel, Qt::LeftButton);
        EXPECT_FALSE(wizard.isVisible());
    });
    EXPECT_TRUE(dataFiles() == dataBefore);
    EXPECT_EQ(memberNames(), membersBefore);
    // The store mode is still Firebird after the failed restore.
    EXPECT_EQ(DataStoreMode, StoreInterBase);
}
