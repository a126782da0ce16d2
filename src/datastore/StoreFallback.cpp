#include "datastore/StoreFallback.h"

#include "common/SettingsFile.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataStoreCredentials.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/DataStoreMode.h"
#include "trace/TraceCalls.h"

namespace {

const QString Section = QStringLiteral("DataStore");
const QString LastModeKey = QStringLiteral("LastMode");
const QString LastServerKey = QStringLiteral("LastServer");

struct ServerStore {
    const pavilo::sql::SqlConnection* connection;
    QString messagePrefix; // how its lines in the connection messages begin
};

ServerStore serverStoreOf(std::uint32_t mode) {
    TDataModule_Database& db = RequireDataModuleDatabase();
    switch (mode) {
    case StoreInterBase:
        return {&db.SQLConnection_Interbase, QStringLiteral("InterBase ")};
    case StoreMySQL:
        return {&db.SQLConnection_MySQL, QStringLiteral("MySQL ")};
    case StoreBlackfish:
        return {&db.SQLConnection_Blackfish, QStringLiteral("Blackfish ")};
    default:
        return {nullptr, QString()};
    }
}

// Where the store is, never who logs on to it.
QString serverName(std::uint32_t mode) {
    const ServerStore store = serverStoreOf(mode);
    return store.connection ? store.connection->storeName() : QString();
}

// The server's own words from the connection messages of this start.
QString reasonFor(std::uint32_t mode) {
    const ServerStore store = serverStoreOf(mode);
    QStringList reasons;
    const QStringList* messages = RequireDataModuleDatabase().ConnectionMessages.get();
    for (const QString& line : messages ? *messages : QStringList()) {
        if (!line.startsWith(store.messagePrefix))
            continue;
        const QString text = line.mid(store.messagePrefix.size()).trimmed();
        if (!text.isEmpty() && !text.startsWith(QStringLiteral("InterBase Installed:")) &&
            !text.startsWith(QStringLiteral("InterBase Running:")))
            reasons << text;
    }
    return reasons.isEmpty() ? QStringLiteral("the server did not answer")
                             : reasons.join(QLatin1Char(' '));
}

} // namespace

namespace StoreFallback {

void RememberServerStore() {
    if (DataStoreMode < StoreInterBase || DataStoreMode > StoreBlackfish)
        return;
    // Every start on a server comes here: the settings file is read once and written only
    // when the store differs from the one it names.
    const QString mode = QString::number(DataStoreMode);
    const QString server = serverName(DataStoreMode);
    pavilo::ini::IniFile settings = LoadSettingsFile();
    if (settings.readString(Section, LastModeKey) == mode &&
        settings.readString(Section, LastServerKey) == server)
        return;
    settings.writeString(Section, LastModeKey, mode);
    settings.writeString(Section, LastServerKey, server);
    if (!settings.save()) {
        // The run goes on; only the next start's warning is lost.
        Trace::Write(QStringLiteral("The store in use could not be remembered: Unable to write "
                                    "to %1: %2")
                         .arg(settings.fileName(), settings.errorString()));
    }
}

namespace {

// The server store of the last run, when there was one.
std::uint32_t lastServerStore(const pavilo::ini::IniFile& settings) {
    bool known = false;
    const uint lastMode = settings.readString(Section, LastModeKey).toUInt(&known);
    return known && lastMode >= StoreInterBase && lastMode <= StoreBlackfish ? lastMode : StoreNone;
}

std::uint32_t expectedServerStore(const pavilo::ini::IniFile& settings) {
    if (const std::uint32_t lastMode = lastServerStore(settings); lastMode != StoreNone)
        return lastMode;
    // A desktop set up for a shared server before its first run there.
    if (!DataStoreCredentials::Read(DataStoreCredentials::Store::MySQL)
             .userName.trimmed()
             .isEmpty())
        return StoreMySQL;
    return StoreNone;
}

} // namespace

std::uint32_t ExpectedServerStore() {
    return expectedServerStore(LoadSettingsFile());
}

QString RefuseLocalFilesWhenServerLost() {
    if (DataStoreMode != StoreDemonstration && DataStoreMode != StoreNone)
        return QString();
    const pavilo::ini::IniFile settings = LoadSettingsFile();
    const std::uint32_t expected = expectedServerStore(settings);
    if (expected == StoreNone)
        return QString();
    const bool usedBefore = lastServerStore(settings) == expected;
    // The server tried now (its host may have been changed since the last run), which the
    // reason speaks of; the last run's server too when it was another.
    const QString tried = serverName(expected);
    const QString lastServer = usedBefore ? settings.readString(Section, LastServerKey) : QString();
    const QString whose = !usedBefore ? QStringLiteral("named in the credentials")
                          : lastServer.isEmpty() || lastServer == tried
                              ? QStringLiteral("used in the last run")
                              : QStringLiteral("(the last run used the %1)").arg(lastServer);
    const QString text =
        QStringLiteral("The %1 %2 cannot be reached or refused the logon: %3\n\nThe local "
                       "files are not opened, since work entered into them would not be seen "
                       "once the server is back: nothing can be entered in this run. The "
                       "Connection Information screen shows why; mend the connection and start "
                       "again.")
            .arg(tried, whose, reasonFor(expected));
    DataStoreMode = StoreNone;
    Trace::Write(QStringLiteral("*** Server store not available *** ") +
                 QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    pavilo::dialogs::error(text);
    return text;
}

} // namespace StoreFallback
