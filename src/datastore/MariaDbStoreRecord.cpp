/*
 * Checks and records which MariaDB server and account the program will use: the host in the
 * settings file, the user name and password in the credentials file. Both the check and the record
 * load each file, refusing one with unreadable or corrupt contents. They then compare the host and
 * user already recorded with the requested ones before anything is written. RecordMariaDbStore
 * saves the settings first and the credentials second. If the credentials cannot be saved, it
 * removes or restores the settings file, so a new host is not left recorded without its account.
 */
#include "datastore/MariaDbStoreRecord.h"

#include "datastore/CredentialsFile.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using pavilo::ini::IniFile;

namespace {

// Both files use the same section name, the one the credentials reader uses for the MySQL store.
const QString Section = DataStoreCredentials::SectionName(DataStoreCredentials::Store::MySQL);
const QString HostKey = QStringLiteral("HostAddress");
const QString Localhost = QStringLiteral("localhost");
constexpr int MariaDbDefaultPort = 3306;

// Host and port as a connection reaches them: the host without regard to case, the port
// MariaDB's own when none is written.
QString serverOf(const QString& hostAddress) {
    QString host = hostAddress.trimmed();
    int port = MariaDbDefaultPort;
    // Only a numeric tail after the last colon counts as a port. "db.local:3307" gives
    // "db.local:3307", "DB.Local" gives "db.local:3306", and "db:abc" keeps its whole text as
    // host, giving "db:abc:3306".
    if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        bool number = false;
        const int written = host.mid(colon + 1).toInt(&number);
        if (number) {
            port = written;
            host.truncate(colon);
        }
    }
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

// A file that cannot be read is never written over: what it holds would be lost.
IniFile loadReadable(const QString& fileName) {
    IniFile file(fileName);
    const IniFile::LoadResult result = file.load();
    // Only these two results stop here; any other result lets the caller go on with what was
    // loaded.
    if (result == IniFile::LoadResult::Unreadable || result == IniFile::LoadResult::Corrupt)
        throw EStoreRecordError(QStringLiteral("\"%1\" cannot be read (%2). It is left as it "
                                               "is; mend or move it, then run this again.")
                                    .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return file;
}

void checkNamesNoOther(const ProgramSettingsFiles& files, const IniFile& settings,
                       const IniFile& credentials, const QString& host, const QString& userName) {
    const QString recordedUser = credentials.readString(Section, DataStoreCredentials::UserNameKey);
    const QString hostSetting = settings.readString(Section, HostKey).trimmed();
    // A blank host is this machine, as the program reads it, once an account is named.
    const QString recordedHost =
        hostSetting.isEmpty() && !recordedUser.isEmpty() ? Localhost : hostSetting;
    const QString settingsFile = QDir::toNativeSeparators(files.settings);
    const QString credentialsFile = QDir::toNativeSeparators(files.credentials);
    // Names where the recorded host came from in the message: the account in the credentials when
    // the blank-host rule applied, else the settings key.
    const QString where =
        hostSetting.isEmpty()
            ? QStringLiteral("the account in \"%1\" and no \"[MySQL] HostAddress\" in \"%2\"")
                  .arg(credentialsFile, settingsFile)
            : QStringLiteral("\"[MySQL] HostAddress\" of \"%1\"").arg(settingsFile);
    // An empty recorded host (no host and no account) matches any request; otherwise "Localhost"
    // and "localhost:3306" compare equal through serverOf.
    if (!recordedHost.isEmpty() && serverOf(recordedHost) != serverOf(host))
        throw EStoreRecordError(
            QStringLiteral("Pavilo is set to use the MariaDB server %1 (%2), not %3. Both files "
                           "are left as they are. To move this desktop to %3, change the host "
                           "setting (the connection information screen's MySQL tab) and the "
                           "account in \"%4\" first.")
                .arg(recordedHost, where, host, credentialsFile));
    // The user name is compared exactly, case included, unlike the host.
    if (!recordedUser.isEmpty() && recordedUser != userName)
        throw EStoreRecordError(
            QStringLiteral(
                "Pavilo is set to log on to MariaDB as \"%1\" (\"[MySQL] UserName\" of "
                "\"%2\"), not as \"%3\". Both files are left as they are. Change that account "
                "first if this desktop is to log on as \"%3\".")
                .arg(recordedUser, credentialsFile, userName));
}

void save(IniFile& file) {
    if (!file.save())
        throw EStoreRecordError(
            QStringLiteral("Cannot write \"%1\": %2")
                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

} // namespace

void CheckMariaDbStoreRecord(const ProgramSettingsFiles& files, const QString& host,
                             const QString& userName) {
    const IniFile settings = loadReadable(files.settings);
    const IniFile credentials = loadReadable(files.credentials);
    checkNamesNoOther(files, settings, credentials, host, userName);
    // Checked after the files, so a conflict recorded in them is reported before a malformed name.
    CheckCredentialsValue(QStringLiteral("user name"), userName);
}

void CheckCredentialsValue(const QString& what, const QString& value) {
    // The file keeps one value a line and reads it without blanks at either end.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
        value != value.trimmed())
        throw EStoreRecordError(QStringLiteral("The %1 begins or ends with a blank or holds a line "
                                               "break, which the credentials file cannot keep.")
                                    .arg(what));
}

void RecordMariaDbStore(const ProgramSettingsFiles& files, const QString& host,
                        const QString& userName, const QString& password) {
    CheckCredentialsValue(QStringLiteral("user name"), userName);
    CheckCredentialsValue(QStringLiteral("password"), password);
    // The credentials file is private from the moment it exists.
    DataStoreCredentials::PrepareFile(files.credentials);
    IniFile settings = loadReadable(files.settings);
    IniFile credentials = loadReadable(files.credentials);
    checkNamesNoOther(files, settings, credentials, host, userName);

    // Taken before any change, so the settings file is written only when it is new or altered, and
    // can be put back exactly if the credentials save fails.
    const bool settingsExisted = QFileInfo::exists(files.settings);
    const QString settingsBefore = settings.text();
    // The same server written otherwise stays as it is.
    if (settings.readString(Section, HostKey).trimmed().isEmpty())
        settings.writeString(Section, HostKey, host);
    credentials.writeString(Section, DataStoreCredentials::UserNameKey, userName);
    credentials.writeString(Section, DataStoreCredentials::PasswordKey, password);

    // The credentials file's folder already exists through PrepareFile; the settings file's folder
    // may not.
    QDir().mkpath(QFileInfo(files.settings).absolutePath());
    if (!settingsExisted || settings.text() != settingsBefore)
        save(settings);
    try {
        save(credentials);
    } catch (const EStoreRecordError&) {
        // A settings file this run created is removed; an existing one gets its old text back,
        // with its save result ignored so the credentials error is what propagates.
        if (!settingsExisted) {
            QFile::remove(files.settings);
        } else {
            settings.setText(settingsBefore);
            settings.save();
        }
        throw;
    }
    // Written under a new name and renamed: the file must be as private as before.
    DataStoreCredentials::PrepareFile(files.credentials);
}
