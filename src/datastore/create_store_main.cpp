// pavilo-create-store: makes an empty Pavilo store for an organiser who wants a SQL server
// instead of the briefcase files, and records a MariaDB store in Pavilo's settings and
// credentials files. The next start of Pavilo finds the empty store beside valid briefcase
// files and offers to copy them into it.

#include "datastore/MariaDbStoreRecord.h"
#include "datastore/PasswordInput.h"
#include "datastore/StoreCreation.h"
#include "datastore/StoreDefinitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

// Exit status 0 is returned after a store is made or help is printed. Status 1 covers a
// pavilo::Exception caught in main, a missing password, or a store that was made but not recorded.
// Status 2 is a usage error, with the usage text on stderr.
constexpr int ExitCreated = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "Usage: pavilo-create-store --firebird\n"
    "       pavilo-create-store --sqlite\n"
    "       pavilo-create-store --mariadb host[:port] user\n"
    "\n"
    "Creates an empty Pavilo store with all its tables:\n"
    "  --firebird  the InterBase store, file PAVILO.IB in the data folder (embedded\n"
    "              Firebird engine, no server needed)\n"
    "  --sqlite    the BlackfishSQL store, file PAVILO.jds in the data folder\n"
    "  --mariadb   the MySQL store, database PAVILO on a MariaDB server; the password is\n"
    "              read from PAVILO_DB_PASSWORD or, when that is not set, from standard input;\n"
    "              the server goes into PAVILO.ini, the account into PAVILO.credentials\n"
    "An existing store is never overwritten.\n";

// Text goes out in the local 8-bit encoding so the console shows it, always followed by a newline.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int usageError(const QString& problem) {
    print(stderr, QStringLiteral("pavilo-create-store: ") + problem);
    std::fputs(Usage, stderr);
    return ExitUsage;
}

// Traced through the pattern: "db1" and "db1:3306" pass. "db1:" fails the pattern, because the
// optional group needs at least one digit. "db1:0" and "db1:70000" match the pattern but fail the
// 1 to 65535 range check. A second colon or any whitespace fails the pattern, so bracketed IPv6
// forms are refused too.
bool isHostAndPort(const QString& text) {
    static const QRegularExpression hostAndPort(QStringLiteral("^[^:\\s]+(:(\\d{1,5}))?$"));
    const auto m = hostAndPort.match(text);
    if (!m.hasMatch())
        return false;
    if (m.captured(2).isEmpty())
        return true;
    const int port = m.captured(2).toInt();
    return port >= 1 && port <= 65535;
}

void reportCreated(const QString& store, int tableCount) {
    print(
        stdout,
        QStringLiteral("Created %1 with %2 empty tables.").arg(store, QString::number(tableCount)));
}

// What the next start of Pavilo does: it tries Firebird, then SQLite, then MariaDB, and works
// on the first store that opens.
void reportNextStart(StoreEngine engine) {
    // Only stores the next start tries before this engine are checked: none for Firebird,
    // PAVILO.IB for SQLite, and PAVILO.IB then PAVILO.jds for MariaDB. The first of them that
    // exists in the data folder is reported, and the copy offer is then not mentioned.
    QStringList earlier;
    if (engine != StoreEngine::Firebird)
        earlier << StoreDefinitions::storeFileName(StoreEngine::Firebird);
    if (engine == StoreEngine::MariaDb)
        earlier << StoreDefinitions::storeFileName(StoreEngine::Sqlite);
    for (const QString& name : earlier) {
        const QString path = StoreDefinitions::dataFolder() + name;
        if (QFileInfo::exists(path)) {
            print(stdout, QStringLiteral("Pavilo tries \"%1\" first: while it opens, the next "
                                         "start works on it, not on this store.")
                              .arg(QDir::toNativeSeparators(path)));
            return;
        }
    }
    print(stdout, QStringLiteral("The next start of Pavilo finds the empty store beside the "
                                 "briefcase files and offers to copy them into it."));
}

int createFileStore(StoreEngine engine) {
    // The script is read before anything is created, so missing definitions fail without leaving a
    // file. Exceptions from reading or creating go up to main and give exit status 1.
    const QString path = StoreDefinitions::dataFolder() + StoreDefinitions::storeFileName(engine);
    const QString script = StoreDefinitions::readScript(engine);
    const QString kind = engine == StoreEngine::Firebird ? QStringLiteral("the InterBase store")
                                                         : QStringLiteral("the BlackfishSQL store");
    if (engine == StoreEngine::Firebird)
        createFirebirdStore(path, script);
    else
        createSqliteStore(path, script);
    reportCreated(QStringLiteral("%1 \"%2\"").arg(kind, QDir::toNativeSeparators(path)),
                  tablesCreatedBy(script).size());
    reportNextStart(engine);
    return ExitCreated;
}

// The order of steps matters. The settings and credentials files are checked first, then the
// script is read, then the password is read and checked. Only after all of that is the database
// made on the server, and it is recorded last.
int createServerStore(const QString& host, const QString& userName) {
    const ProgramSettingsFiles files{
        StoreDefinitions::configurationFile(QStringLiteral(".ini")),
        StoreDefinitions::configurationFile(QStringLiteral(".credentials"))};
    // Before anything is made: the next start must find what this run makes.
    CheckMariaDbStoreRecord(files, host, userName);
    const QString script = StoreDefinitions::readScript(StoreEngine::MariaDb);
    const std::optional<QString> password = readServerPassword();
    // An empty optional means no password came from the environment or standard input; nothing has
    // been created at this point.
    if (!password) {
        print(stderr, QStringLiteral("pavilo-create-store: no password given (set "
                                     "PAVILO_DB_PASSWORD or type it on standard input)"));
        return ExitFailed;
    }
    // The password must be storable in the credentials file; this check comes before the server is
    // touched, so a password that cannot be recorded creates nothing.
    CheckCredentialsValue(QStringLiteral("password"), *password);
    createMariaDbStore(MariaDbServer{host, userName, *password},
                       StoreDefinitions::MariaDbDatabaseName, script);
    reportCreated(QStringLiteral("the MySQL store, database \"%1\" on %2")
                      .arg(StoreDefinitions::MariaDbDatabaseName, host),
                  tablesCreatedBy(script).size());
    // The store already exists here, so a recording failure is not rethrown. Instead the user is
    // told exactly which lines to write by hand, and the run ends with status 1.
    try {
        RecordMariaDbStore(files, host, userName, *password);
    } catch (const EStoreRecordError& error) {
        print(stderr,
              QStringLiteral("pavilo-create-store: %1\nThe store was made, but Pavilo does not "
                             "know it yet: write \"HostAddress=%2\" into the section [MySQL] of "
                             "\"%3\", and the user name and password into the section [MySQL] of "
                             "\"%4\".")
                  .arg(error.message(), host, QDir::toNativeSeparators(files.settings),
                       QDir::toNativeSeparators(files.credentials)));
        return ExitFailed;
    }
    print(stdout, QStringLiteral("Recorded the server in \"%1\" and the account in \"%2\" "
                                 "(readable only by you).")
                      .arg(QDir::toNativeSeparators(files.settings),
                           QDir::toNativeSeparators(files.credentials)));
    reportNextStart(StoreEngine::MariaDb);
    return ExitCreated;
}

// args[0] is the program itself. A file store needs exactly one option, and --mariadb needs
// exactly four arguments. For example, "--mariadb db1" has three and gets the host-and-user error.
// With no option at all, the user is asked which store to create.
int run(const QStringList& args) {
    if (args.size() == 2 &&
        (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return ExitCreated;
    }
    if (args.size() == 2 && args[1] == QLatin1String("--firebird"))
        return createFileStore(StoreEngine::Firebird);
    if (args.size() == 2 && args[1] == QLatin1String("--sqlite"))
        return createFileStore(StoreEngine::Sqlite);
    if (args.size() >= 2 && args[1] == QLatin1String("--mariadb")) {
        if (args.size() != 4)
            return usageError(QStringLiteral("--mariadb needs a host and a user name"));
        if (!isHostAndPort(args[2]))
            return usageError(QStringLiteral("\"%1\" is not a host or host:port").arg(args[2]));
        if (args[3].trimmed().isEmpty())
            return usageError(QStringLiteral("the user name is empty"));
        return createServerStore(args[2], args[3]);
    }
    return usageError(args.size() < 2 ? QStringLiteral("say which store to create")
                                      : QStringLiteral("unknown arguments"));
}

} // namespace

// The QCoreApplication must exist before arguments() is called and before the installed script
// folder is derived from the application directory. Only pavilo::Exception is turned into a
// message with status 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const pavilo::Exception& error) {
        print(stderr, QStringLiteral("pavilo-create-store: ") + error.message());
        return ExitFailed;
    }
}
