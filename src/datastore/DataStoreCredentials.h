#pragma once

#include "datastore/CredentialsFile.h"

#include <QString>

// The user names and passwords of the three server connections. They belong to the
// installation, not to the program: they live in one file of the configuration folder that
// only the user may read (mode 0600), "PAVILO.credentials". The file is made on first use
// with values that reach the stores this machine keeps by itself (the embedded Firebird
// file, owned by SYSDBA; the SQLite file, which knows no users); pavilo-create-store or the
// organiser writes the server's account into it when a server is used. Nothing here is ever
// written to the trace.
namespace DataStoreCredentials {

// The configuration folder + "PAVILO.credentials".
QString FileName();

// The user name and password of a store. Makes the file with its first values when it does
// not exist, and takes away every permission but the user's own when the file has more.
// A file that cannot be made or read gives the first values; the connection then tells
// what the server thinks of them.
Credentials Read(Store store);

} // namespace DataStoreCredentials
