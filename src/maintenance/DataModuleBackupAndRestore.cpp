/*
 * Runs one backup (OpType 0) or restore (OpType 1) of the program's data folder, started by
 * BeginDatabaseProcess. A backup gathers the folder's files, a SQLite snapshot and, for InterBase,
 * a service backup made in a temporary work folder, writes them to a hidden file beside the
 * archive, verifies it and renames it into place. A restore extracts the archive into a staging
 * folder, checks it and swaps it into the data folder. Both end in Finish, which turns returnCode_
 * into the result message. The archive callbacks drive the progress page, pump events and stop
 * once TerminateProcess sets terminated_.
 */
#include "maintenance/DataModuleBackupAndRestore.h"

#include "datastore/DataModuleDatabase.h"
#include "maintenance/AppStartActivity.h"
#include "maintenance/BriefcaseTablesSettled.h"
#include "maintenance/DataFolderFiles.h"
#include "maintenance/RestoreStaging.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/ResidentTables.h"
#include "platform/dbservice/SqliteServices.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/DataStoreMode.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "trace/TraceScope.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <unistd.h>

TDataModule_BackupAndRestore* DataModule_BackupAndRestore = nullptr;

namespace {

using pavilo::archive::ArchiveError;
using pavilo::archive::ArchiveErrorKind;

const QString ModuleLabel = QStringLiteral("TDataModule_BackupAndRestore.");
const QString SqliteStoreFileName = QStringLiteral("PAVILO.jds");
const QString DatabaseBackupFileName = QStringLiteral("PV") + QStringLiteral(".gbk");
// Written by RunDatabaseService next to the service's backup file; a backup archives the one it
// finds in the work folder.
const QString BackupResultsFileName = QStringLiteral("GBK Backup Results.txt");
const QString RestoreResultsFileName = QStringLiteral("GBK Restore Results.txt");

// The SQLite store's companions: its snapshot holds what they hold, and beside a restored
// store they would be applied to a database they do not belong to.
QStringList SqliteCompanionFileNames() {
    // Used twice: a backup leaves these out when the store itself is in the folder, and a restore
    // hands them to SwapIn as superseded when the archive holds a store.
    return {SqliteStoreFileName + QStringLiteral("-wal"),
            SqliteStoreFileName + QStringLiteral("-shm"),
            SqliteStoreFileName + QStringLiteral("-journal")};
}

// Only in these modes do IB_connect and IB_disconnect touch the connection.
bool StoreModeWithServer() {
    return DataStoreMode == StoreInterBase || DataStoreMode == StoreMySQL ||
           DataStoreMode == StoreBlackfish;
}

// Adds one "/" only when none is there and does not collapse repeats, unlike
// BackupFolders::WithTrailingSlash; "" becomes "/".
QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The canonical form of a folder that may not exist yet: its nearest existing ancestor
// resolved, the rest appended.
QString ResolvedFolder(const QString& folder) {
    // Example: with /home/u/link a link to /data and nothing below it yet, "/home/u/link/new/sub"
    // moves "sub" and "new" into rest, resolves /home/u/link to /data and gives "/data/new/sub/".
    // The loop stops at "/" at the latest, which always exists.
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        rest = QFileInfo(existing).fileName() + QLatin1Char('/') + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return WithTrailingSlash(QDir::cleanPath(canonical + QLatin1Char('/') + rest));
}

// The return code of an archive failure.
int ReturnCodeOf(ArchiveErrorKind kind, bool restore) {
    // Finish looks the number up with ReturnCodeMessage. Code 1 is set only by
    // BeginDatabaseProcess for a refused destination, and 12 also by Finish when a terminated run
    // has no other code.
    switch (kind) {
    case ArchiveErrorKind::NotAnArchive:
        return 8;
    case ArchiveErrorKind::ReadArchive:
        return 9;
    case ArchiveErrorKind::CreateArchive:
        return 7;
    case ArchiveErrorKind::WriteArchive:
        return 6;
    case ArchiveErrorKind::DiskFull:
        return 2;
    case ArchiveErrorKind::ReadFile:
        return 5;
    case ArchiveErrorKind::WriteFile:
        // A restore writes into its staging folder, a backup only into the archive.
        return restore ? 11 : 6;
    case ArchiveErrorKind::Cancelled:
        return 12;
    case ArchiveErrorKind::Verification:
        return 98;
    }
    // Reached only for a kind value outside the enumerators handled above.
    return 99;
}

// "host:path" or "host/port:path" of a server, or a local path.
struct DatabaseLocation {
    QString host;
    QString path;
};

// Examples: "srv:/db/pv.gdb" gives host "srv" and path "/db/pv.gdb"; "srv/port:/db/pv.gdb" keeps
// "/port" in the host; a value starting with "/", or with no colon or one at position 0, is all
// path with an empty host.
DatabaseLocation LocateDatabase(const QString& database) {
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    if (database.startsWith(QLatin1Char('/')) || colon <= 0)
        return {QString(), database};
    return {database.left(colon), database.mid(colon + 1)};
}

// A new, empty file beside target with a hidden unique name; removed again unless kept.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& target) {
        const QFileInfo info(target);
        // Up to 100 random names are tried. O_EXCL makes an existing name fail with EEXIST, which
        // just tries another, while any other error throws at once; O_NOFOLLOW keeps a link at the
        // name from being followed. A name looks like "<folder>/.<target name>.<base-36
        // number>.tmp".
        for (int attempt = 0; attempt < 100 && path_.isEmpty(); ++attempt) {
            const QString candidate =
                info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 0, 36);
            const int fd = ::open(candidate.toLocal8Bit().constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                path_ = candidate;
            } else if (errno != EEXIST) {
                throw ArchiveError(ArchiveErrorKind::CreateArchive, candidate,
                                   QString::fromLocal8Bit(strerror(errno)));
            }
        }
        // All attempts hit existing names: CreateArchive without a system message.
        if (path_.isEmpty())
            throw ArchiveError(ArchiveErrorKind::CreateArchive, target, QString());
    }
    ~TemporaryBeside() {
        // A run that fails or is cancelled before RenameOnto leaves no partial file, and the
        // archive already at the target stays as it was.
        if (!kept_)
            ::unlink(path_.toLocal8Bit().constData());
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const QString& path() const { return path_; }
    // Renames the file over target.
    void RenameOnto(const QString& target) {
        // Being in the target's folder, the file is on the same file system, so rename replaces
        // the target in one step and readers see either the old archive or the new one.
        if (::rename(path_.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0)
            throw ArchiveError(ArchiveErrorKind::CreateArchive, target,
                               QString::fromLocal8Bit(strerror(errno)));
        kept_ = true;
    }

private:
    QString path_;
    bool kept_ = false;
};

// Writes lines as a text file, whole: a new file beside it is renamed over the name, which
// replaces a link planted there instead of writing through it (QSaveFile would follow it).
bool SaveLines(const QString& fileName, const QStringList& lines) {
    // The template puts the temporary file in the target's folder so the final rename stays on one
    // file system; on any early false it is still auto-removed.
    QTemporaryFile file(fileName + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    if (!file.flush() || ::fsync(file.handle()) != 0)
        return false;
    // QTemporaryFile creates the file readable by its owner only; the result gets the usual 0644.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (::rename(file.fileName().toLocal8Bit().constData(), fileName.toLocal8Bit().constData()) !=
        0)
        return false;
    // After the rename the temporary name no longer exists, so auto-removal is turned off rather
    // than left to act on that name.
    file.setAutoRemove(false);
    return true;
}

int Percent(std::uint64_t part, std::uint64_t whole) {
    // Rounded, not truncated: 2 of 3 gives 67. Callers pass a nonzero whole.
    return static_cast<int>(
        std::lround(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

} // namespace

TDataModule_BackupAndRestore::TDataModule_BackupAndRestore(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_BackupAndRestore"));
}

TDataModule_BackupAndRestore::~TDataModule_BackupAndRestore() = default;

void TDataModule_BackupAndRestore::TerminateProcess() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("TerminateProcess"));
    // Only sets the flag: the next callback or check sees it, the archive work stops with
    // Cancelled, and Finish turns a run still at code 0 into 12.
    terminated_ = true;
}

void TDataModule_BackupAndRestore::IB_disconnect() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("IB_disconnect"));
    // Does nothing outside the server modes or without the database module.
    if (StoreModeWithServer() && DataModule_Database)
        DataModule_Database->SQLConnection_Application.setConnected(false);
}

void TDataModule_BackupAndRestore::IB_connect() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("IB_connect"));
    if (!StoreModeWithServer() || !DataModule_Database)
        return;
    // A failure to reconnect is shown in a dialog and not raised, so callers go on without a
    // connection.
    try {
        DataModule_Database->SQLConnection_Application.setConnected(true);
    } catch (const std::exception&) {
        pavilo::dialogs::error(QStringLiteral("No database connection.  ") + ProductTitle +
                               QStringLiteral(" will not function without database connection.  "
                                              "Contact CVNX for assistance."));
    }
}

QString TDataModule_BackupAndRestore::GetBackupFileName() const {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("GetBackupFileName"));
    // driveStr_ comes from the last BeginDatabaseProcess and already ends in "/".
    return driveStr_ + BackupArchiveBaseName;
}

QString TDataModule_BackupAndRestore::ExtractParam(const QString& name) const {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("ExtractParam"));
    // Without the database module every parameter reads as empty, which LocateDatabase turns into
    // an empty local path.
    if (!DataModule_Database)
        return QString();
    return DataModule_Database->SQLConnection_Application.param(name);
}

bool TDataModule_BackupAndRestore::DestinationInsideDataFolder(const QString& folder) {
    if (ProgramDataPath.isEmpty())
        return false;
    // Both sides end in "/", so a sibling "/data2/" is not taken for inside "/data/", while
    // "/data/" itself and "/data/sub/" are; links are resolved first. Without a data path nothing
    // is refused.
    return ResolvedFolder(folder).startsWith(ResolvedFolder(ProgramDataPath));
}

QString TDataModule_BackupAndRestore::DestinationRefusal(const QString& folder) {
    return QStringLiteral("The folder \"%1\" is the data folder or lies inside it.  Choose a "
                          "folder outside \"%2\" for the backup file.")
        .arg(folder, ProgramDataPath);
}

// Runs one whole operation synchronously. result receives resultMessage_, which stays empty after
// success because only a nonzero code in Finish fills it. An OpType other than 0 or 1 does nothing
// past the reset and the refusal check: done_ stays false and result empty.
void TDataModule_BackupAndRestore::BeginDatabaseProcess(int OpType, const QString& drive,
                                                        QString& result, QWidget* progressPage,
                                                        int compressionLevel, bool generateLog) {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("BeginDatabaseProcess"));
    generateLog_ = generateLog;
    compressionLevel_ = compressionLevel;
    opType_ = OpType;
    driveStr_ = WithTrailingSlash(drive);
    // The page's parts are looked up once, not at every block.
    progress_ = ProgressWidgets{};
    // Any of the four may be missing; every use checks for null, so a run without a page shows
    // nothing.
    if (progressPage) {
        progress_.fileName = progressPage->findChild<QLabel*>(QStringLiteral("Label_FileName"));
        progress_.panel = progressPage->findChild<QWidget*>(QStringLiteral("Panel1"));
        progress_.fileBar =
            progressPage->findChild<QProgressBar*>(QStringLiteral("fcProgressBar_FileProgress"));
        progress_.overallBar =
            progressPage->findChild<QProgressBar*>(QStringLiteral("fcProgressBar_OverallProgress"));
    }
    // Everything from a previous run is cleared so codes, messages and log lines do not carry
    // over.
    returnCode_ = 0;
    terminated_ = false;
    done_ = false;
    resultMessage_.clear();
    refusal_.clear();
    reason_.clear();
    logLines_.clear();
    verifying_ = false;
    overallPercent_ = 0;
    started_ = true;
    Trace::Write(QStringLiteral("OpType = %1").arg(opType_));
    Trace::Write(QStringLiteral("DriveStr = ") + driveStr_);
    // The check runs for a restore too, where driveStr_ is the folder the archive is read from. A
    // refusal gets code 1, and Finish shows refusal_ instead of the code's message.
    if (DestinationInsideDataFolder(driveStr_)) {
        refusal_ = DestinationRefusal(driveStr_);
        returnCode_ = 1;
        Finish();
    } else if (OpType == 0) {
        StartBackup();
    } else if (OpType == 1) {
        StartRestore();
    }
    result = resultMessage_;
}

void TDataModule_BackupAndRestore::StartBackup() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("StartBackup"));
    try {
        const ScopedFileSizeLimit writeLimit(TestWriteLimit);
        // The work folder and all put in it (snapshot, service backup, results) go when it leaves
        // scope. ProgramTempPath is used as a prefix, so it has to end in "/".
        QTemporaryDir work(
            (ProgramTempPath.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : ProgramTempPath) +
            QStringLiteral("backup-XXXXXX"));
        if (!work.isValid()) {
            Trace::Write(QStringLiteral("No temporary folder: ") + work.errorString());
            // No work folder: code 11, and nothing is read.
            returnCode_ = 11;
        } else {
            workFolder_ = WithTrailingSlash(work.path());
            // Every briefcase table's changes are in its file before the files are read.
            const BriefcaseTablesSettled settled;
            // The service backup runs first because FilesBackup archives what it leaves in the
            // work folder. Declared after work, settled is destroyed first, so the tables are open
            // again before the work folder goes and before Finish.
            if (DataStoreMode == StoreInterBase)
                InterbaseBackup();
            FilesBackup();
        }
    } catch (...) {
        // ArchiveErrors are caught inside FilesBackup; other exceptions, such as one rethrown by
        // RunDatabaseService, still get Finish and done_ before they reach the caller.
        workFolder_.clear();
        Finish();
        throw;
    }
    // Cleared because the folder it names was removed with work.
    workFolder_.clear();
    Finish();
}

void TDataModule_BackupAndRestore::StartRestore() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("StartRestore"));
    try {
        const ScopedFileSizeLimit writeLimit(TestWriteLimit);
        // No table open on its file writes older rows over the restored files later.
        const BriefcaseTablesSettled settled;
        // The tables are reopened when settled goes, after FilesRestore, so they read the restored
        // files.
        FilesRestore();
    } catch (...) {
        Finish();
        throw;
    }
    Finish();
}

void TDataModule_BackupAndRestore::InterbaseBackup() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("InterbaseBackup"));
    fileSizeSum_ = 0;
    bytesRead_ = 0;
    const DatabaseLocation database = LocateDatabase(ExtractParam(QStringLiteral("Database")));
    // Both the .gbk and the service's results land in the work folder, where FilesBackup picks
    // them up.
    RunDatabaseService(false, database.host, database.path, workFolder_ + DatabaseBackupFileName,
                       workFolder_ + BackupResultsFileName);
}

void TDataModule_BackupAndRestore::RunDatabaseService(bool restore, const QString& host,
                                                      const QString& database,
                                                      const QString& backupFile,
                                                      const QString& resultsFile) {
    QStringList results;
    // Each line of service output is kept and the event loop runs, so the page stays live during a
    // long service run.
    const auto collect = [&](const QString& line) {
        results << line;
        ProcessMessages();
    };
    try {
        const pavilo::dbservice::ServiceLogin login{host, ExtractParam(QStringLiteral("USER_NAME")),
                                                    ExtractParam(QStringLiteral("PASSWORD"))};
        Trace::Write(QStringLiteral("Service Started"));
        if (restore) {
            Trace::Write(QStringLiteral("IBRestoreService1.Active = true"));
            pavilo::dbservice::restoreDatabase(login, backupFile, database,
                                               pavilo::dbservice::Replace |
                                                   pavilo::dbservice::CreateNewDB |
                                                   pavilo::dbservice::UseAllSpace,
                                               collect);
        } else {
            Trace::Write(QStringLiteral("IBBackupService1.Active = true"));
            pavilo::dbservice::backupDatabase(
                login, database, backupFile,
                pavilo::dbservice::IgnoreChecksums | pavilo::dbservice::NonTransportable, collect);
        }
        Trace::Write(QStringLiteral("Service Compete"));
    } catch (...) {
        // The run's folders go; the results stay where the organiser can read them.
        SaveLines(ProgramTempPath + QFileInfo(resultsFile).fileName(), results);
        throw;
    }
    // On success the results go to resultsFile in the work or staging folder, from which a backup
    // archives them; failing to write them is only traced.
    if (!SaveLines(resultsFile, results))
        Trace::Write(resultsFile + QStringLiteral(" could not be written"));
}

void TDataModule_BackupAndRestore::FilesBackup() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("FilesBackup"));
    // Written only when generateLog_ was asked for, by SaveRunLog from Finish.
    logFileName_ = ProgramTempPath + QStringLiteral("Application Data Backup Log.txt");
    const QString archiveFile = driveStr_ + BackupArchiveBaseName;
    // FilesRestore reads the date back out of this comment with BackupDateOfComment, so the two
    // formats have to match.
    const QString comment = BackupComment + QStringLiteral(" ") +
                            AppStartActivity::DateTimeText(QDateTime::currentDateTime());
    // The step numbers only mark progress in the trace; backup and restore both run 1 to 8.
    WriteStep(1, logFileName_);
    WriteStep(2, comment);
    WriteStep(3, archiveFile);
    // Level 2 is Maximum, 1 Quick, and any other value None.
    const pavilo::archive::Compression compression =
        compressionLevel_ == 2   ? pavilo::archive::Compression::Maximum
        : compressionLevel_ == 1 ? pavilo::archive::Compression::Quick
                                 : pavilo::archive::Compression::None;
    const pavilo::archive::Callbacks callbacks = ArchiveCallbacks();
    try {
        const QString dataFolder = ProgramDataPath;
        // The scan sums file sizes into fileSizeSum_ for the overall bar; any scan callback
        // returning false once terminated becomes a Cancelled error, code 12.
        if (!UBackPro1StartFileScan(dataFolder))
            throw ArchiveError(ArchiveErrorKind::Cancelled, dataFolder, QString());
        QList<pavilo::archive::SourceFile> files;
        // Paths are built by concatenation, so ProgramDataPath has to end in "/"; entry names are
        // bare file names, so the archive is flat.
        for (const QString& name : DataFolderFileNames(dataFolder)) {
            const QString path = dataFolder + name;
            if (!UBackPro1ScanNextFile(dataFolder, name, QFileInfo(path).size()))
                throw ArchiveError(ArchiveErrorKind::Cancelled, path, QString());
            files.append({path, name});
        }
        if (!UBackPro1EndFileScan(driveStr_))
            throw ArchiveError(ArchiveErrorKind::Cancelled, driveStr_, QString());
        // The store's file comes from a snapshot; the database's backup from the work folder.
        const bool storeInFolder = std::any_of(files.cbegin(), files.cend(), [](const auto& file) {
            return file.entryName == SqliteStoreFileName;
        });
        // With the store present its -wal, -shm and -journal files are dropped; without it any
        // such files are archived as they are.
        if (storeInFolder)
            files.removeIf([](const auto& file) {
                return SqliteCompanionFileNames().contains(file.entryName);
            });
        for (pavilo::archive::SourceFile& file : files) {
            if (file.entryName != SqliteStoreFileName)
                continue;
            // The entry keeps its name but reads from a snapshot in the work folder; a snapshot
            // failure counts as ReadFile, code 5, and is passed to UBackPro1CantReadFromFile.
            file.path = workFolder_ + SqliteStoreFileName;
            try {
                pavilo::dbservice::snapshotSqliteDatabase(dataFolder + SqliteStoreFileName,
                                                          file.path);
            } catch (const pavilo::dbservice::EServiceError& error) {
                throw ArchiveError(ArchiveErrorKind::ReadFile, dataFolder + SqliteStoreFileName,
                                   error.message());
            }
        }
        // These exist only after InterbaseBackup; each replaces any same-named file from the data
        // folder and goes to the end of the list.
        for (const QString& name : {DatabaseBackupFileName, BackupResultsFileName}) {
            if (!QFileInfo::exists(workFolder_ + name))
                continue;
            files.removeIf([&](const auto& file) { return file.entryName == name; });
            files.append({workFolder_ + name, name});
        }
        WriteStep(4, dataFolder);
        // The destination folder is created when missing, such as a new folder on removable media.
        if (!QDir().mkpath(driveStr_))
            throw ArchiveError(ArchiveErrorKind::CreateArchive, driveStr_, QString());
        TemporaryBeside temporary(archiveFile);
        WriteStep(5, temporary.path());
        // The returned entries (name, size, CRC) are what verifyArchive checks the written file
        // against and what LogEntries records.
        const QList<pavilo::archive::Entry> entries =
            pavilo::archive::writeArchive(temporary.path(), files, compression, comment, callbacks);
        WriteStep(6, QStringLiteral("%1 files written").arg(entries.size()));
        // From here SetOverallBar maps progress onto the upper half of the bar.
        verifying_ = true;
        pavilo::archive::verifyArchive(temporary.path(), entries, callbacks);
        WriteStep(7, QStringLiteral("verified"));
        pavilo::archive::flushToDisk(temporary.path());
        // Last point where TerminateProcess counts: past it the new archive replaces the old one
        // even if the flag is set afterwards.
        if (terminated_)
            throw ArchiveError(ArchiveErrorKind::Cancelled, archiveFile, QString());
        temporary.RenameOnto(archiveFile);
        pavilo::archive::flushToDisk(driveStr_);
        LogEntries(entries);
        overallPercent_ = 100;
        SetBar(progress_.overallBar, overallPercent_);
        returnCode_ = 0;
    } catch (const ArchiveError& error) {
        // The temporary file goes with its destructor and any earlier archive stays. For a backup
        // the failure's text only goes into the log; reason_ stays empty.
        ArchiveFailed(error, false);
    }
    WriteStep(8, QString::number(returnCode_));
}

void TDataModule_BackupAndRestore::FilesRestore() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("FilesRestore;"));
    logFileName_ = ProgramTempPath + QStringLiteral("Application Data Restore Log.txt");
    const QString archiveFile = driveStr_ + BackupArchiveBaseName;
    WriteStep(1, logFileName_);
    // Left invalid unless the restore reaches its end.
    restoredArchiveDate_ = QDateTime();
    const pavilo::archive::Callbacks callbacks = ArchiveCallbacks();
    std::optional<RestoreStaging> staging;
    try {
        // The archive's entry sizes, not files on disk, make up fileSizeSum_ for the overall bar;
        // the folder passed is empty, so the log lists bare entry names.
        if (!UBackPro1StartFileScan(archiveFile))
            throw ArchiveError(ArchiveErrorKind::Cancelled, archiveFile, QString());
        fileSizeSum_ = 0;
        for (const auto& entry : pavilo::archive::readEntries(archiveFile))
            if (!UBackPro1ScanNextFile(QString(), entry.name, entry.size))
                throw ArchiveError(ArchiveErrorKind::Cancelled, archiveFile, QString());
        WriteStep(2, archiveFile);
        try {
            // A staging failure ends the run with code 11 and its message as reason_; the early
            // return writes step 8 itself because the one at the end is skipped.
            staging.emplace(ProgramDataPath);
        } catch (const EStagingError& error) {
            Trace::Write(error.message());
            reason_ = error.message();
            returnCode_ = 11;
            WriteStep(8, QStringLiteral("ReturnCode=%1").arg(returnCode_));
            return;
        }
        WriteStep(3, staging->folder());
        // Entries are extracted into the staging folder, not the data folder.
        const auto entries =
            pavilo::archive::extractArchive(archiveFile, staging->folder(), callbacks);
        LogEntries(entries);
        WriteStep(4, QStringLiteral("%1 files extracted and checked").arg(entries.size()));
        // Read now but stored in restoredArchiveDate_ only once the swap has succeeded.
        const QDateTime archiveDate =
            AppStartActivity::BackupDateOfComment(pavilo::archive::readComment(archiveFile));
        const QString store = staging->folder() + SqliteStoreFileName;
        QStringList superseded;
        // Only an archive holding a store supersedes the data folder's companion files; a store
        // that fails the integrity check stops the run with Verification, code 98, before the
        // swap.
        if (QFileInfo::exists(store)) {
            superseded = SqliteCompanionFileNames();
            const QString problem = pavilo::dbservice::sqliteIntegrityProblem(store);
            if (!problem.isEmpty())
                throw ArchiveError(ArchiveErrorKind::Verification, archiveFile, problem);
        }
        WriteStep(5, QStringLiteral("checked"));
        // The InterBase database is rebuilt before the swap so that, when it lives in the data
        // folder, it comes into place with the other files.
        if (DataStoreMode == StoreInterBase)
            InterbaseRestore(staging->folder());
        // Last check of terminated_ before SwapIn.
        if (terminated_)
            throw ArchiveError(ArchiveErrorKind::Cancelled, archiveFile, QString());
        WriteStep(6, ProgramDataPath);
        try {
            // A failing swap is handled like a staging failure: code 11, its message as reason_,
            // and an early step 8.
            staging->SwapIn(!TestFileByFileSwap, superseded);
        } catch (const EStagingError& error) {
            Trace::Write(error.message());
            reason_ = error.message();
            returnCode_ = 11;
            WriteStep(8, QStringLiteral("ReturnCode=%1").arg(returnCode_));
            return;
        }
        WriteStep(7, QStringLiteral("in place"));
        // The rows of the files replaced go now rather than at their tables' next opening,
        // which would find the files changed and read them again all the same.
        pavilo::data::ResidentTables::forgetAll();
        restoredArchiveDate_ = archiveDate;
        returnCode_ = 0;
    } catch (const ArchiveError& error) {
        // With restore set, failures other than Cancelled also put their text into reason_, which
        // Finish appends to the message.
        ArchiveFailed(error, true);
    }
    WriteStep(8, QStringLiteral("ReturnCode=%1").arg(returnCode_));
}

void TDataModule_BackupAndRestore::InterbaseRestore(const QString& stagingFolder) {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("InterbaseRestore"));
    ShowFileName(QString());
    fileSizeSum_ = 0;
    bytesRead_ = 0;
    const DatabaseLocation database = LocateDatabase(ExtractParam(QStringLiteral("Database")));
    // The database of the data folder is rebuilt in the staging folder and comes into place
    // with it. One elsewhere (a server's) is replaced by the service itself.
    const bool inDataFolder =
        database.host.isEmpty() &&
        ResolvedFolder(QFileInfo(database.path).absolutePath()) == ResolvedFolder(ProgramDataPath);
    // Example: Database "/data/pv.gdb" with ProgramDataPath "/data/" is rebuilt as the staging
    // folder's "pv.gdb"; "srv:/db/pv.gdb" is restored by the service straight to "/db/pv.gdb" on
    // srv. The .gbk read is the one extracted into the staging folder.
    const QString target =
        inDataFolder ? stagingFolder + QFileInfo(database.path).fileName() : database.path;
    RunDatabaseService(true, database.host, target, stagingFolder + DatabaseBackupFileName,
                       stagingFolder + RestoreResultsFileName);
}

// Sets the code for the failure's kind. The text goes into the run log and the trace, and for a
// restore also into reason_ unless it was a cancellation, so a cancelled run shows only the code's
// message.
void TDataModule_BackupAndRestore::ArchiveFailed(const ArchiveError& failure, bool restore) {
    returnCode_ = ReturnCodeOf(failure.kind(), restore);
    if (failure.kind() == ArchiveErrorKind::ReadFile)
        UBackPro1CantReadFromFile(failure.fileName());
    const QString text = failure.message();
    Trace::Write(QStringLiteral("AtFile = ") + text);
    logLines_ << text;
    if (restore && failure.kind() != ArchiveErrorKind::Cancelled)
        reason_ = text;
}

// Called at the end of each StartBackup or StartRestore, also before an exception is rethrown, and
// directly for a refused destination.
void TDataModule_BackupAndRestore::Finish() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("Finish"));
    if (returnCode_ == 0 && terminated_)
        returnCode_ = 12;
    if (returnCode_ != 0) {
        Trace::Write(QStringLiteral("  -- Abnormal Finish -- "));
        // Example: a restore whose staging fails has code 11, so the message is
        // ReturnCodeMessage(11), a newline and the staging error.
        resultMessage_ = refusal_.isEmpty() ? ReturnCodeMessage(returnCode_) : refusal_;
        if (!reason_.isEmpty())
            resultMessage_ += QLatin1Char('\n') + reason_;
    } else {
        Trace::Write(QStringLiteral("  -- Normal Finish -- "));
    }
    SaveRunLog();
    // done_ is set last, after the log is written.
    done_ = true;
}

void TDataModule_BackupAndRestore::SaveRunLog() {
    // Skipped unless a log was asked for and a run set its name.
    if (!generateLog_ || logFileName_.isEmpty())
        return;
    Trace::Write(QStringLiteral("       uBackupPro Log file name=>") + logFileName_ +
                 QStringLiteral("<"));
    // A header with the operation and time, every line gathered in logLines_ (scanned names,
    // archive entries, failure text), then a result line that reads "completed" on success.
    QStringList lines{(opType_ == 0 ? QStringLiteral("Backup ") : QStringLiteral("Restore ")) +
                      AppStartActivity::DateTimeText(QDateTime::currentDateTime())};
    lines << logLines_ << QStringLiteral("Result: ") + ReturnCodeMessage(returnCode_);
    if (returnCode_ == 0)
        lines.last() = QStringLiteral("Result: completed");
    if (!SaveLines(logFileName_, lines))
        Trace::Write(logFileName_ + QStringLiteral(" could not be written"));
}

void TDataModule_BackupAndRestore::WriteStep(int step, const QString& text) {
    // Trace only; nothing of it reaches the run log.
    Trace::Write(QStringLiteral("   %1    ").arg(step) + text);
}

pavilo::archive::Callbacks TDataModule_BackupAndRestore::ArchiveCallbacks() {
    pavilo::archive::Callbacks callbacks;
    // Both capture this, so they must not be used after the object is gone; they are only handed
    // to archive calls made during a run.
    callbacks.statistic = [this](const auto& statistic) {
        return UBackPro1ExtStatistic(statistic);
    };
    callbacks.nextBlock = [this](const auto& block) { return UBackPro1NextBlock(block); };
    return callbacks;
}

void TDataModule_BackupAndRestore::LogEntries(const QList<pavilo::archive::Entry>& entries) {
    // Example line: "data.db  4096 bytes  CRC 00001a2b", the CRC as eight zero-padded lowercase
    // hex digits.
    for (const auto& entry : entries)
        logLines_ << QStringLiteral("%1  %2 bytes  CRC %3")
                         .arg(entry.name, QString::number(entry.size),
                              QStringLiteral("%1").arg(entry.crc, 8, 16, QLatin1Char('0')));
}

// ---- the archive layer's callbacks -------------------------------------------------------

bool TDataModule_BackupAndRestore::UBackPro1StartFileScan(const QString& folder) {
    Trace::Write(QStringLiteral("DirName = ") + folder);
    // Starts a fresh size sum for the overall bar; the events run afterwards, so a termination
    // asked for just before the scan is seen.
    fileSizeSum_ = 0;
    ProcessMessages();
    return !terminated_;
}

bool TDataModule_BackupAndRestore::UBackPro1ScanNextFile(const QString& folder,
                                                         const QString& fileName,
                                                         std::int64_t size) {
    Trace::Write(QStringLiteral("FileName = ") + folder + fileName);
    if (terminated_)
        return false;
    // A negative size counts as 0 so the unsigned sum cannot wrap.
    fileSizeSum_ += static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
    Trace::Write(QStringLiteral("FileSizeSum= %1").arg(fileSizeSum_));
    // In a restore the folder is empty, so only the entry name is logged.
    logLines_ << folder + fileName;
    ProcessMessages();
    return !terminated_;
}

bool TDataModule_BackupAndRestore::UBackPro1EndFileScan(const QString& folder) {
    // Only traced; the result just reflects terminated_.
    Trace::Write(folder);
    return !terminated_;
}

bool TDataModule_BackupAndRestore::UBackPro1ExtStatistic(
    const pavilo::archive::OverallProgress& statistic) {
    if (!terminated_) {
        Trace::Write(QStringLiteral("------- PercentDone = %1").arg(statistic.percentDone));
        Trace::Write(QStringLiteral("------- BytesTotal = %1").arg(statistic.bytesTotal));
        Trace::Write(QStringLiteral("------- BytesRead = %1").arg(statistic.bytesRead));
        Trace::Write(QStringLiteral("------- BytesWritten = %1").arg(statistic.bytesWritten));
        Trace::Write(QStringLiteral("------- BytesVerified = %1").arg(statistic.bytesVerified));
        Trace::Write(QStringLiteral("------- FileCount = %1").arg(statistic.fileCount));
        Trace::Write(QStringLiteral("------- FileAtWork = ") + statistic.fileAtWork);
        Trace::Write(QStringLiteral("------- CurrentFileSize = %1").arg(statistic.currentFileSize));
        // bytesRead_ is the baseline that UBackPro1NextBlock adds the current block's progress to.
        bytesRead_ = static_cast<std::uint64_t>(statistic.bytesRead);
        // percentDone goes through SetOverallBar, halved for a backup.
        SetOverallBar(statistic.percentDone);
        ShowFileName(statistic.fileAtWork);
    }
    // Events run even after termination, and false is returned once TerminateProcess has run.
    ProcessMessages();
    return !terminated_;
}

bool TDataModule_BackupAndRestore::UBackPro1NextBlock(const pavilo::archive::BlockProgress& block) {
    if (!terminated_) {
        Trace::Write(QStringLiteral("Name = ") + block.name);
        Trace::Write(QStringLiteral("Done = %1").arg(block.done));
        Trace::Write(QStringLiteral("Total = %1").arg(block.total));
        // Per-file percentage; a block with total 0 counts as 0 and leaves the file bar as it was.
        const int filePercent = block.total > 0 ? Percent(static_cast<std::uint64_t>(block.done),
                                                          static_cast<std::uint64_t>(block.total))
                                                : 0;
        Trace::Write(QStringLiteral("Percent = %1").arg(filePercent));
        // Example: fileSizeSum_ 1000, bytesRead_ 400 and done 100 give 500, so 50, capped at 100;
        // during a backup's write pass SetOverallBar shows it as 25.
        const std::uint64_t accumulatedBytes = bytesRead_ + static_cast<std::uint64_t>(block.done);
        ShowFileName(block.name);
        if (block.total > 0)
            SetBar(progress_.fileBar, filePercent);
        Trace::Write(QStringLiteral("AccumulatedBytes = %1").arg(accumulatedBytes));
        Trace::Write(QStringLiteral("FileSizeSum = %1").arg(fileSizeSum_));
        if (fileSizeSum_ > 0)
            SetOverallBar(std::min(100, Percent(accumulatedBytes, fileSizeSum_)));
    }
    ProcessMessages();
    return !terminated_;
}

// Only traced; ArchiveFailed calls it for ReadFile failures.
void TDataModule_BackupAndRestore::UBackPro1CantReadFromFile(const QString& fileName) {
    Trace::Write(QStringLiteral("FileName = ") + fileName);
}

// ---- the progress page ------------------------------------------------------------------

void TDataModule_BackupAndRestore::ProcessMessages() {
    // Lets queued events run, including one that calls TerminateProcess, while a long backup or
    // restore keeps the thread busy.
    QCoreApplication::processEvents();
}

void TDataModule_BackupAndRestore::ShowFileName(const QString& path) {
    QLabel* label = progress_.fileName;
    if (!label)
        return;
    // Only the base name is shown; an unchanged name returns early, so the label is not resized
    // for every block.
    const QString name = QFileInfo(path).fileName();
    if (label->text() == name)
        return;
    label->setText(name);
    label->adjustSize();
    // The label is centred across the panel's width, keeping its vertical position.
    if (const QWidget* panel = progress_.panel)
        label->move(panel->width() / 2 - label->width() / 2, label->y());
}

void TDataModule_BackupAndRestore::SetOverallBar(int percent) {
    // A backup reads every file twice, once to write and once to verify: each pass fills
    // half of the bar, so that it never runs back.
    // The two ways of counting (per file, per block) round differently: the bar keeps its
    // highest value.
    if (opType_ == 0)
        percent = (verifying_ ? 50 : 0) + percent / 2;
    // For a restore percent is used as given. For a backup, 40 in the write pass shows 20 and 60
    // in the verify pass 80. BeginDatabaseProcess resets overallPercent_ to 0 for each run.
    overallPercent_ = std::max(overallPercent_, percent);
    SetBar(progress_.overallBar, overallPercent_);
}

void TDataModule_BackupAndRestore::SetBar(QProgressBar* bar, int percent) {
    // A missing bar is skipped; values are clamped to 0..100.
    if (bar)
        bar->setValue(std::clamp(percent, 0, 100));
}
