/*
 * Reads resources by name from an ordered list of folders: the "resources" folder on disk beside
 * the program, then the resources compiled into the program. The first readable file wins.
 * Deciphering uses one key held for the whole program: RefreshKeys sets it from a key text and
 * Decipher reads it, so each enciphered read refreshes it first. GetString takes either a plain
 * string-table line or an enciphered Base64 entry, and GetStream copies a resource into a device.
 */
#include "common/ResRetrieve.h"

#include "common/CommonAppPropertiesStorage.h"
#include "platform/cipher/Rijndael.h"
#include "program/ProgramFolders.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/ZrvDebugBox.h"

#include <QFile>
#include <QTextStream>

// Registers the compiled resource bundle so paths under ":/AppResources/" resolve; ReadResource
// calls it before every lookup.
static void initCompiledResources() {
    Q_INIT_RESOURCE(AppResources);
}

namespace {

// Empty until SetResourceFolders is called; while it is empty, ResourceFolders gives the two
// default folders.
QStringList& folderOverride() {
    static QStringList folders;
    return folders;
}

QByteArray& currentKey() {
    static QByteArray key;
    return key;
}

const QString kCompiledFolder = QStringLiteral(":/AppResources/");

// The string table: one "number=text" line per entry.
QString stringTableEntry(int number) {
    QFile file(kCompiledFolder + QStringLiteral("StringTable.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    // The '=' in the prefix keeps entry 12 from matching a line "123=..."; the first matching line
    // wins, and a missing table file gives empty text.
    const QString prefix = QString::number(number) + QLatin1Char('=');
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).left(256);
    }
    return QString();
}

} // namespace

QStringList TResRetrieve::ResourceFolders() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return {ProgramPath + QStringLiteral("resources/"), kCompiledFolder};
}

void TResRetrieve::SetResourceFolders(const QStringList& folders) {
    folderOverride() = folders;
}

QByteArray TResRetrieve::ReadResource(const QString& name) {
    initCompiledResources();
    // Empty folder names are skipped; a file on disk shadows a compiled resource of the same name
    // because its folder comes first.
    for (const QString& folder : ResourceFolders()) {
        if (folder.isEmpty())
            continue;
        QFile file(folder + name);
        if (file.exists() && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
}

void TResRetrieve::RefreshKeys(const QString& keyText) {
    Trace::Enter(QStringLiteral("ResRetrieve.RefreshKeys"));
    currentKey() = pavilo::cipher::GenerateKey128(keyText.toLocal8Bit());
    Trace::Leave();
}

QByteArray TResRetrieve::Decipher(const QByteArray& enciphered) {
    return pavilo::cipher::DecryptEcb(enciphered, currentKey());
}

QString TResRetrieve::GetString(int number, const QString& keyText) {
    Trace::Enter(QStringLiteral("TResRetrieve.GetString"));
    QString result;
    if (keyText.isEmpty()) {
        result = stringTableEntry(number);
    } else {
        Trace::Write(QStringLiteral("*************** 1"));
        QByteArray text = ReadResource(QStringLiteral("AppStr_") + QString::number(number));
        Trace::Write(QStringLiteral("*************** 2"));
        text.chop(2);
        Trace::Write(QStringLiteral("*************** 3"));
        // The key is shared, so it is generated again from this call's key text right before
        // deciphering.
        RefreshKeys(keyText);
        Trace::Write(QStringLiteral("*************** 4"));
        const QByteArray enciphered = QByteArray::fromBase64(text);
        Trace::Write(QStringLiteral("*************** 5"));
        // The deciphered bytes are read as UTF-8 text.
        result = QString::fromUtf8(Decipher(enciphered));
        Trace::Write(QStringLiteral("*************** 6"));
    }
    Trace::Leave();
    return result;
}

void TResRetrieve::GetStream(QIODevice& target, const QString& name, const QString& keyText) {
    QByteArray content = ReadResource(name);
    if (!keyText.isEmpty()) {
        RefreshKeys(keyText);
        content = Decipher(content);
    }
    target.write(content);
    // Writing leaves the position after the content; rewinding lets the caller read it from the
    // start.
    target.seek(0);
}

QString TResRetrieve::InstallationKeyText() {
    return CommonAppPropertiesStorage::ReadStringParameter(QStringLiteral("Resources"),
                                                           QStringLiteral("KeyText"));
}
