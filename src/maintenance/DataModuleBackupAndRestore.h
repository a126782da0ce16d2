#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace pavilo::archive {
struct BlockProgress;
struct OverallProgress;
struct Callbacks;
struct Entry;
class ArchiveError;
} // namespace pavilo::archive

// One backup or one restore of the data folder (ProgramDataPath), run by the backup and
// restore wizard.
//
// A backup writes the data folder's own regular files (names beginning with "." left out)
// into one zip archive, the chosen folder + BackupArchiveBaseName. The archive is written
// under a temporary name beside it, read back whole (CRC and size of every entry), flushed
// and only then renamed over the earlier archive, so a failed or cancelled run leaves the
// earlier archive as it was. The SQLite store's "PAVILO.jds" is archived from a snapshot
// taken with the online backup; in InterBase mode the database's backup "PV.gbk" and
// "GBK Backup Results.txt" are made in a private temporary folder and archived with the
// data folder's files (the data folder itself is not written by a backup).
//
// A restore extracts the archive into a staging folder beside the data folder, checks it
// (CRC and size of every entry, the SQLite store's integrity check), rebuilds the InterBase
// database there from "PV.gbk", and only then swaps the staging folder in as the data
// folder in one step. A failure before the swap leaves the data folder as it was.
//
// Threading: everything runs on the calling (GUI) thread, like the wizard. While a run is
// in progress every archive and database-service callback processes the application's
// pending events (QCoreApplication::processEvents), so the progress page repaints and the
// wizard's Cancel button (TerminateProcess) is live. BeginDatabaseProcess returns only
// when the run has ended. Closing the wizard during a run should call TerminateProcess
// and wait for ProcessDone.
//
// The progress page given to BeginDatabaseProcess is any widget holding children named
// "Label_FileName" (QLabel), "Panel1" (the panel the label is centred in),
// "fcProgressBar_FileProgress" and "fcProgressBar_OverallProgress" (QProgressBar, 0 to
// 100); a missing child is skipped. It is not owned.
class TDataModule_BackupAndRestore : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_BackupAndRestore(QObject* owner = nullptr);
    ~TDataModule_BackupAndRestore() override;

    // Runs one backup (OpType 0) or restore (OpType 1) to its end; result := "" on success,
    // else the failure text (ReturnCodeMessage of the return code, for a failed restore
    // followed on a new line by what was wrong with which file or entry; or the refusal of a
    // destination inside the data folder). drive is the chosen folder (a trailing "/" is
    // added when missing). compressionLevel 0 none, 1 quick, 2 maximum. A database service
    // error is raised (pavilo::Exception) after the run has finished (ProcessDone true).
    void BeginDatabaseProcess(int OpType, const QString& drive, QString& result,
                              QWidget* progressPage, int compressionLevel, bool generateLog);
    bool ProcessDone() const { return done_; }
    bool ProcessStarted() const { return started_; }
    // The run stops at its next callback and ends with code 12.
    void TerminateProcess();

    // Closes / opens SQLConnection_Application again in the modes 1 to 3. A failed
    // reconnection shows the "No database connection." error box.
    void IB_disconnect();
    void IB_connect();

    // The chosen folder + BackupArchiveBaseName.
    QString GetBackupFileName() const;
    // When the archive of the last successful restore was written, as its comment says;
    // invalid when the comment says nothing of it.
    QDateTime RestoredArchiveDate() const { return restoredArchiveDate_; }
    // The value of a parameter of SQLConnection_Application; "" when absent.
    QString ExtractParam(const QString& name) const;

    static QString ReturnCodeMessage(int code);

    // True when folder is the data folder or lies inside it (after resolving links); the
    // engine refuses such a destination with DestinationRefusal's text.
    static bool DestinationInsideDataFolder(const QString& folder);
    static QString DestinationRefusal(const QString& folder);

    // Result of the last run (0 success).
    int ReturnCode() const { return returnCode_; }

    // Test seam: when above 0, every file the run writes is limited to this many bytes, so
    // that a write fails as on a full medium.
    std::int64_t TestWriteLimit = 0;

    // Test seam: restore file by file instead of exchanging the folders in one step.
    bool TestFileByFileSwap = false;

private:
    // The archive layer's callbacks (the component events). Each returns false to abort.
    bool UBackPro1StartFileScan(const QString& folder);
    bool UBackPro1ScanNextFile(const QString& folder, const QString& fileName, std::int64_t size);
    bool UBackPro1EndFileScan(const QString& folder);
    bool UBackPro1ExtStatistic(const pavilo::archive::OverallProgress& statistic);
    bool UBackPro1NextBlock(const pavilo::archive::BlockProgress& block);
    void UBackPro1CantReadFromFile(const QString& fileName);

    void StartBackup();
    void StartRestore();
    void InterbaseBackup();
    void InterbaseRestore(const QString& stagingFolder);
    void RunDatabaseService(bool restore, const QString& host, const QString& database,
                            const QString& backupFile, const QString& resultsFile);
    void FilesBackup();
    void FilesRestore();
    void Finish();

    pavilo::archive::Callbacks ArchiveCallbacks();
    void LogEntries(const QList<pavilo::archive::Entry>& entries);
    void ArchiveFailed(const pavilo::archive::ArchiveError& failure, bool restore);
    void WriteStep(int step, const QString& text = QString());
    void SaveRunLog();
    void ProcessMessages();
    void ShowFileName(const QString& path);
    void SetOverallBar(int percent);
    void SetBar(QProgressBar* bar, int percent);

    int opType_ = 0;
    QString driveStr_;
    // The progress page's parts; a missing one stays empty.
    struct ProgressWidgets {
        QPointer<QLabel> fileName;
        QPointer<QWidget> panel;
        QPointer<QProgressBar> fileBar;
        QPointer<QProgressBar> overallBar;
    } progress_;
    bool terminated_ = false;
    bool done_ = false;
    bool started_ = false;
    bool verifying_ = false;
    int overallPercent_ = 0;
    int returnCode_ = 0;
    QString resultMessage_;
    QString refusal_;
    // What went wrong with which file or entry of a failed restore, shown after the code's
    // text: the code alone does not tell the organiser which entry was refused.
    QString reason_;
    QDateTime restoredArchiveDate_;
    int compressionLevel_ = 0;
    bool generateLog_ = false;
    QString logFileName_;
    QStringList logLines_;
    // 64-bit: the sums pass 4 GB on a large data folder.
    std::uint64_t fileSizeSum_ = 0;
    std::uint64_t bytesRead_ = 0;
    QString workFolder_; // the run's private temporary folder
};

// Created by the wizard while it is open; empty before and after.
extern TDataModule_BackupAndRestore* DataModule_BackupAndRestore;
