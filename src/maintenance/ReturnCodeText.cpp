/*
 * Turns a numeric return code of the backup and restore module into an English message for the
 * user. Codes in the fixed table get their own text, and any other code, zero and negative values
 * included, gets a generic text that carries the number.
 */
#include "maintenance/DataModuleBackupAndRestore.h"

#include <QHash>

QString TDataModule_BackupAndRestore::ReturnCodeMessage(int code) {
    // Built once, on the first call, and only read after that.
    static const QHash<int, QString> texts{
        {1, QStringLiteral("Error due to illegal values of parameters.")},
        {2, QStringLiteral("Error due to a full disk.")},
        {3, QStringLiteral("Internal error compressing the data.")},
        {4, QStringLiteral("Error due to a file which was held open by another process.")},
        {5, QStringLiteral("Error during read of a file.")},
        {6, QStringLiteral("Error during writing data to the backup archive.")},
        {7, QStringLiteral("Error creating the backup archive.")},
        {8, QStringLiteral("Error because backup archive contained no valid header and is "
                           "probably no or a damaged archive.")},
        {9, QStringLiteral("Error during read of a backup archive.")},
        {10, QStringLiteral("Error using the tape device.")},
        {11, QStringLiteral("Error during creation of a temporary file.")},
        {12, QStringLiteral("Terminated by user request.")},
        {13, QStringLiteral("Failed to detect first medium.")},
        {14, QStringLiteral("Password used must be at least 8 characters long")},
        {15, QStringLiteral("Failed to connect/write to FTP server")},
        {98, QStringLiteral("Error during verification of files.")},
        {99, QStringLiteral("Other error with no specific reason.")},
    };
    // constFind returns the end for codes outside the table, such as 16 through 97.
    const auto found = texts.constFind(code);
    if (found != texts.constEnd())
        return *found;
    // For example, code 42 yields "Other error (Error code 42).".
    return QStringLiteral("Other error (Error code %1).").arg(code);
}
