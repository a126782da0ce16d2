#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

// Where the database definitions of a store live and what a new store is called. The
// definitions are installed beside the program (folder "DDL"), one script per engine.

PAVILO_DECLARE_EXCEPTION(EStoreDefinitionError, pavilo::Exception)

enum class StoreEngine { Firebird, Sqlite, MariaDb };

namespace StoreDefinitions {

// "firebird.sql", "sqlite.sql", "mariadb.sql".
QString scriptFileName(StoreEngine engine);

// The definitions folder beside the running program ("<program folder>/DDL/").
QString installedScriptFolder();

// The text of an engine's script in the given folder; raises EStoreDefinitionError when
// the file is missing or unreadable.
QString readScript(StoreEngine engine, const QString& folder = installedScriptFolder());

// The file name of a file store in the data folder: "PAVILO.IB" (Firebird), "PAVILO.jds"
// (SQLite). MariaDB keeps its store in the database "PAVILO" of its server.
QString storeFileName(StoreEngine engine);
inline const QString MariaDbDatabaseName = QStringLiteral("PAVILO");

// The user name that owns an embedded Firebird store (the engine's administrator, so that
// the default credentials of the installation reach every table).
inline const QString FirebirdOwner = QStringLiteral("SYSDBA");

// The program's data folder, ending in "/": the generic data location + "/Corvane PC
// Services/Pavilo/" + version + "/".
QString dataFolder();

// The program's configuration folder, ending in "/": the generic configuration location +
// "/Corvane PC Services/Pavilo/" + version + "/".
QString configurationFolder();

// A file of the program in its configuration folder, named as the program names it after its
// program file "pavilo": "PAVILO" and the extension (".ini", ".credentials").
QString configurationFile(const QString& extension);

} // namespace StoreDefinitions
