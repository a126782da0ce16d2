#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

// Creates an empty Pavilo store from its definition script: every table, no rows. A store
// that already exists is never touched; a creation that fails half way removes what it made,
// so that no half-defined store is left for the program to find.

PAVILO_DECLARE_EXCEPTION(EStoreExists, pavilo::Exception)
PAVILO_DECLARE_EXCEPTION(EStoreCreationError, pavilo::Exception)

// An embedded Firebird database file (no server needed). Raises EStoreExists when anything
// is at the path already.
void createFirebirdStore(const QString& filePath, const QString& script);

// An SQLite database file. Raises EStoreExists when anything is at the path already.
void createSqliteStore(const QString& filePath, const QString& script);

// Where and as whom to reach a MariaDB server.
struct MariaDbServer {
    QString host; // "host" or "host:port"
    QString userName;
    QString password;
};

// The database databaseName on the server, made when missing. Raises EStoreExists when the
// database holds any table already.
void createMariaDbStore(const MariaDbServer& server, const QString& databaseName,
                        const QString& script);

// The tables a definition script creates, in script order.
QStringList tablesCreatedBy(const QString& script);
