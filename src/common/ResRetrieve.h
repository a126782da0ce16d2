#pragma once

#include "platform/core/Exception.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Raised when a named resource does not exist.
PAVILO_DECLARE_EXCEPTION(EResNotFound, pavilo::Exception)

// Reads the program's text and picture resources, deciphering the enciphered ones with a key
// generated from a key text. The key text is a setting of the installation and is never
// written to the trace; with an empty key text the resources are read as they are stored.
class TResRetrieve {
public:
    // "AppStr_" + number: Base64 text of the enciphered content followed by two further
    // characters (a line end) that are dropped. With an empty key text: the program's
    // string-table entry of that number (at most 256 characters), empty when there is none.
    static QString GetString(int number, const QString& keyText);

    // Copies the named resource, deciphered when a key text is given, into the target and
    // leaves the target positioned at its start.
    static void GetStream(QIODevice& target, const QString& name, const QString& keyText);

    // Generates the key for the next deciphering.
    static void RefreshKeys(const QString& keyText);

    // The key text of this installation: section "Resources", key "KeyText" of the settings
    // file; empty when not set.
    static QString InstallationKeyText();

    // Where resources are looked for, in order: the installation's "resources" folder beside
    // the program, then the ones compiled into the program.
    static QStringList ResourceFolders();
    static void SetResourceFolders(const QStringList& folders);

private:
    static QByteArray ReadResource(const QString& name);
    static QByteArray Decipher(const QByteArray& enciphered);
};
