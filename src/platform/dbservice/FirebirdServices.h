#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <functional>

// Firebird's backup and restore services through the client library's service manager.
// With an empty host the local "service_mgr" is used: the embedded engine runs the service
// in this process, so no server needs to run.
namespace pavilo::dbservice {

// A failure of the service manager or of the service (attach, start, the backup or restore
// itself), with the engine's own text.
PAVILO_DECLARE_EXCEPTION(EServiceError, pavilo::Exception)

struct ServiceLogin {
    QString host; // empty: the local service manager
    QString userName;
    QString password;
};

enum BackupOption : unsigned {
    IgnoreChecksums = 0x01,
    NonTransportable = 0x20,
};

enum RestoreOption : unsigned {
    Replace = 0x1000,
    CreateNewDB = 0x2000,
    UseAllSpace = 0x4000,
};

// Receives each line of the service's verbose output, in order.
using OutputLine = std::function<void(const QString& line)>;

// Writes a backup of database into backupFile. Raises EServiceError.
void backupDatabase(const ServiceLogin& login, const QString& database, const QString& backupFile,
                    unsigned options, const OutputLine& onLine);

// Builds database from backupFile. Raises EServiceError.
void restoreDatabase(const ServiceLogin& login, const QString& backupFile, const QString& database,
                     unsigned options, const OutputLine& onLine);

} // namespace pavilo::dbservice
