/*
 * Reads and writes single text values of the shared settings file. Each call loads the whole file
 * again, and a write saves it at once.
 */
#include "common/CommonAppPropertiesStorage.h"

#include "common/SettingsFile.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

namespace CommonAppPropertiesStorage {

QString PropertiesFileName() {
    return SettingsFilePath();
}

QString ReadStringParameter(const QString& section, const QString& key) {
    Trace::Enter(QStringLiteral("CommonAppPropertiesStorage.ReadStringParameter"));
    const QString value = LoadSettingsFile().readString(section, key);
    Trace::Leave();
    return value;
}

void WriteStringParameter(const QString& section, const QString& key, const QString& value) {
    Trace::Enter(QStringLiteral("CommonAppPropertiesStorage.WriteStringParameter"));
    // Loading the file first keeps every other section and key when the file is saved.
    pavilo::ini::IniFile file = LoadSettingsFile();
    file.writeString(section, key, value);
    if (!file.save())
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: %2").arg(file.fileName(), file.errorString()));
    Trace::Leave();
}

} // namespace CommonAppPropertiesStorage
