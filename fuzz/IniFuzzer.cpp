// The settings file reader: any bytes load (as text, or as a refused file); the text it
// keeps is written back unchanged, and a value written into it reads back.
#include "FuzzSupport.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using pavilo::ini::IniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir folder;
    static const QString fileName = folder.filePath(QStringLiteral("PAVILO.ini"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    IniFile ini(fileName);
    ini.load();
    const QString text = ini.text();
    IniFile copy(fileName);
    copy.setText(text);
    if (copy.text() != text)
        std::abort();
    ini.readString(QStringLiteral("Settings"), QStringLiteral("Key"));
    ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Number"), 0);
    ini.writeString(QStringLiteral("Fuzz Section"), QStringLiteral("Fuzz Key"),
                    QStringLiteral("value"));
    if (ini.readString(QStringLiteral("Fuzz Section"), QStringLiteral("Fuzz Key")) != u"value")
        std::abort();
    return 0;
}
