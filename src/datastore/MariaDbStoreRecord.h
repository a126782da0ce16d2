#pragma once

#include "platform/core/Exception.h"

#include <QString>

// Where the program finds a MariaDB store at its next start: the server as "[MySQL]
// HostAddress" in its settings file and the account in the "MySQL" section of its
// credentials file (the password only there). pavilo-create-store records a store it made
// in both, so that the next start tries it. A file that names another server or account
// already is left as it is, and so is a file that cannot be read.

PAVILO_DECLARE_EXCEPTION(EStoreRecordError, pavilo::Exception)

struct ProgramSettingsFiles {
    QString settings;    // "PAVILO.ini"
    QString credentials; // "PAVILO.credentials"
};

// Raises EStoreRecordError when a file cannot be read, or when the files name another server
// (the same one written otherwise, "host" and "host:3306", is the same) or another account.
// A host setting left blank names "localhost", as the program reads it, once the credentials
// name an account.
void CheckMariaDbStoreRecord(const ProgramSettingsFiles& files, const QString& host,
                             const QString& userName);

// Raises EStoreRecordError when the credentials file could not keep the value as it is (a
// line break, blanks at either end).
void CheckCredentialsValue(const QString& what, const QString& value);

// Checks again, then records the server in the settings file and the account in the
// credentials file (mode 0600); everything else in them is kept. Each file is written whole
// under a temporary name and renamed into place; when the credentials file cannot be written,
// the settings file is put back as it was. Raises EStoreRecordError naming the file.
void RecordMariaDbStore(const ProgramSettingsFiles& files, const QString& host,
                        const QString& userName, const QString& password);
