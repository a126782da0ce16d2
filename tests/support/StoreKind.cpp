/*
 * Maps each store kind to its display name, its definitions engine, its program definitions script
 * and whether it can be made here. The availability check reads only environment settings, so a
 * test can be skipped before any set-up.
 */
#include "support/StoreKind.h"

namespace pavilo::test {

const char* storeKindName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Briefcase:
        return "Briefcase";
    case StoreKind::Sqlite:
        return "SQLite";
    case StoreKind::Firebird:
        return "Firebird";
    case StoreKind::FirebirdServer:
        return "FirebirdServer";
    case StoreKind::MariaDb:
        return "MariaDB";
    }
    // Reached only when kind holds a value that none of the cases names.
    return "";
}

void PrintTo(StoreKind kind, std::ostream* out) {
    *out << storeKindName(kind);
}

bool isInterBaseStore(StoreKind kind) {
    return kind == StoreKind::Firebird || kind == StoreKind::FirebirdServer;
}

QString storeUnavailableReason(StoreKind kind) {
    // Only MariaDB and the Firebird server depend on outside settings. For MariaDB both host and
    // port must be non-empty. For the Firebird server both port and folder must be non-empty.
    if (kind == StoreKind::MariaDb && (qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_HOST") ||
                                       qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_PORT")))
        return QStringLiteral("MariaDB test server not configured (run ./test.sh, which starts one "
                              "and sets PAVILO_TEST_MYSQL_*)");
    if (kind == StoreKind::FirebirdServer &&
        (qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_PORT") ||
         qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_DIR")))
        return QStringLiteral("Firebird test server not configured (run ./test.sh, which starts "
                              "one and sets PAVILO_TEST_FIREBIRD_*)");
    // The file stores and the briefcase files need no server, so they can always be made here.
    return QString();
}

StoreEngine engineOf(StoreKind kind) {
    switch (kind) {
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        return StoreEngine::Firebird;
    case StoreKind::MariaDb:
        return StoreEngine::MariaDb;
    case StoreKind::Sqlite:
    case StoreKind::Briefcase:
        break;
    }
    // The briefcase files fall through to SQLite along with the SQLite file, so
    // engineOf(Briefcase) selects the SQLite script.
    return StoreEngine::Sqlite;
}

QString programDefinitions(StoreKind kind) {
    // The Firebird file and the Firebird server both map to one engine, so they read the same
    // script.
    return StoreDefinitions::readScript(engineOf(kind), QStringLiteral(PAVILO_TEST_DDL_DIR));
}

} // namespace pavilo::test
