#include "common/CommonAppPropertiesStorage.h"

#include "common/SettingsFile.h"
#include "trace/DataModuleDebug.h"

namespace CommonAppPropertiesStorage {

QString PropertiesFileName() {
    return SettingsFilePath();
}

QString ReadStringParameter(const QString& section, const QString& key) {
    if (DataModule_Debug)
        DataModule_Debug->TraceEnter(
            QStringLiteral("CommonAppPropertiesStorage.ReadStringParameter"));
    const QString value = LoadSettingsFile().readString(section, key);
    if (DataModule_Debug)
        DataModule_Debug->TraceLeave();
    return value;
}

void WriteStringParameter(const QString& section, const QString& key, const QString& value) {
    if (DataModule_Debug)
        DataModule_Debug->TraceEnter(
            QStringLiteral("CommonAppPropertiesStorage.WriteStringParameter"));
    pavilo::ini::IniFile file = LoadSettingsFile();
    file.writeString(section, key, value);
    if (!file.save())
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: %2").arg(file.fileName(), file.errorString()));
    if (DataModule_Debug)
        DataModule_Debug->TraceLeave();
}

} // namespace CommonAppPropertiesStorage
