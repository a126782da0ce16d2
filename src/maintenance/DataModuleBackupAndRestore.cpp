#include "maintenance/DataModuleBackupAndRestore.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "shell/ApplicationGlobal.h"
#include "trace/TraceScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_BackupAndRestore* DataModule_BackupAndRestore = nullptr;

namespace {

const QString ModuleLabel = QStringLiteral("TDataModule_BackupAndRestore.");

bool StoreModeWithServer() {
    return DataStoreMode == StoreInterBase || DataStoreMode == StoreMySQL ||
           DataStoreMode == StoreBlackfish;
}

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The canonical form of a folder that may not exist yet: its nearest existing ancestor
// resolved, the rest appended.
QString ResolvedFolder(const QString& folder) {
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        rest = QFileInfo(existing).fileName() + QLatin1Char('/') + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return WithTrailingSlash(QDir::cleanPath(canonical + QLatin1Char('/') + rest));
}

} // namespace

TDataModule_BackupAndRestore::TDataModule_BackupAndRestore(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_BackupAndRestore"));
}

TDataModule_BackupAndRestore::~TDataModule_BackupAndRestore() = default;

void TDataModule_BackupAndRestore::TerminateProcess() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("TerminateProcess"));
    terminated_ = true;
}

void TDataModule_BackupAndRestore::IB_disconnect() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("IB_disconnect"));
    if (StoreModeWithServer() && DataModule_Database)
        DataModule_Database->SQLConnection_Application.setConnected(false);
}

void TDataModule_BackupAndRestore::IB_connect() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("IB_connect"));
    if (!StoreModeWithServer() || !DataModule_Database)
        return;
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
    return driveStr_ + BackupArchiveBaseName;
}

QString TDataModule_BackupAndRestore::ExtractParam(const QString& name) const {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("ExtractParam"));
    if (!DataModule_Database)
        return QString();
    return DataModule_Database->SQLConnection_Application.param(name);
}

bool TDataModule_BackupAndRestore::DestinationInsideDataFolder(const QString& folder) {
    if (ProgramDataPath.isEmpty())
        return false;
    return ResolvedFolder(folder).startsWith(ResolvedFolder(ProgramDataPath));
}

QString TDataModule_BackupAndRestore::DestinationRefusal(const QString& folder) {
    return QStringLiteral("The folder \"%1\" is the data folder or lies inside it.  Choose a "
                          "folder outside \"%2\" for the backup file.")
        .arg(QDir::toNativeSeparators(folder), ProgramDataPath);
}

void TDataModule_BackupAndRestore::BeginDatabaseProcess(int OpType, const QString& drive,
                                                        QString& result, QWidget* progressPage,
                                                        int compressionLevel, bool generateLog) {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("BeginDatabaseProcess"));
    generateLog_ = generateLog;
    compressionLevel_ = compressionLevel;
    opType_ = OpType;
    driveStr_ = WithTrailingSlash(drive);
    progressPage_ = progressPage;
    returnCode_ = 0;
    terminated_ = false;
    done_ = false;
    resultMessage_.clear();
    started_ = true;
    Trace::Write(QStringLiteral("OpType = %1").arg(opType_));
    Trace::Write(QStringLiteral("DriveStr = ") + driveStr_);
    if (OpType == 0)
        StartBackup();
    else if (OpType == 1)
        StartRestore();
    result = resultMessage_;
}

void TDataModule_BackupAndRestore::StartBackup() {
    returnCode_ = 99;
    Finish();
}

void TDataModule_BackupAndRestore::StartRestore() {
    returnCode_ = 99;
    Finish();
}

void TDataModule_BackupAndRestore::Finish() {
    const Trace::Scope trace(ModuleLabel + QStringLiteral("Finish"));
    if (returnCode_ != 0 || terminated_) {
        Trace::Write(QStringLiteral("  -- Abnormal Finish -- "));
        resultMessage_ = ReturnCodeMessage(returnCode_);
    } else {
        Trace::Write(QStringLiteral("  -- Normal Finish -- "));
    }
    done_ = true;
}

void TDataModule_BackupAndRestore::ProcessMessages() {
    QCoreApplication::processEvents();
}
