#pragma once

// The kinds of store that store tests run on: the briefcase files, an SQLite file, an embedded
// Firebird file, and the Firebird and MariaDB servers that ./test.sh starts on loopback.

#include "datastore/StoreDefinitions.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace pavilo::test {

enum class StoreKind { Briefcase, Sqlite, Firebird, FirebirdServer, MariaDb };

// "Briefcase", "SQLite", "Firebird", "FirebirdServer", "MariaDB": usable in parameterised test
// names.
const char* storeKindName(StoreKind kind);
// The same name where a test shows its parameter.
void PrintTo(StoreKind kind, std::ostream* out);

// The program's InterBase store: an embedded Firebird file or the Firebird server.
bool isInterBaseStore(StoreKind kind);

// Empty when a store of the kind can be made here; otherwise why not (MariaDB needs the
// PAVILO_TEST_MYSQL_* settings that ./test.sh exports, the Firebird server the
// PAVILO_TEST_FIREBIRD_* ones).
QString storeUnavailableReason(StoreKind kind);

// The engine of the program's own store definitions for a kind: the Firebird file and server
// share one; the briefcase files take the tables of the SQLite one.
StoreEngine engineOf(StoreKind kind);
// Those definitions, from the source tree. Raises EStoreDefinitionError when they cannot be
// read.
QString programDefinitions(StoreKind kind);

} // namespace pavilo::test

// Skips the current test (or fixture set-up) when a store of the kind cannot be made here.
#define PAVILO_SKIP_UNLESS_STORE(kind)                                                             \
    do {                                                                                           \
        const QString paviloSkipReason = ::pavilo::test::storeUnavailableReason(kind);             \
        if (!paviloSkipReason.isEmpty())                                                           \
            GTEST_SKIP() << paviloSkipReason.toStdString();                                        \
    } while (false)
