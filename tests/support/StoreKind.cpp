#include "support/StoreKind.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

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
    return "";
}

void PrintTo(StoreKind kind, std::ostream* out) {
    *out << storeKindName(kind);
}

bool isInterBaseStore(StoreKind kind) {
    return kind == StoreKind::Firebird || kind == StoreKind::FirebirdServer;
}

QString storeUnavailableReason(StoreKind kind) {
    if (kind == StoreKind::MariaDb && (qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_HOST") ||
                                       qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_PORT")))
        return QStringLiteral("MariaDB test server not configured (run ./test.sh, which starts one "
                              "and sets PAVILO_TEST_MYSQL_*)");
    if (kind == StoreKind::FirebirdServer &&
        (qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_PORT") ||
         qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_DIR")))
        return QStringLiteral("Firebird test server not configured (run ./test.sh, which starts "
                              "one and sets PAVILO_TEST_FIREBIRD_*)");
    return QString();
}

const char* programDdlFileName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        return "firebird.sql";
    case StoreKind::MariaDb:
        return "mariadb.sql";
    case StoreKind::Sqlite:
    case StoreKind::Briefcase:
        break;
    }
    return "sqlite.sql";
}

QString programDefinitions(StoreKind kind) {
    const QString path =
        QDir(QStringLiteral(PAVILO_TEST_DDL_DIR)).filePath(QLatin1String(programDdlFileName(kind)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace pavilo::test
