#include "common/SettingsFile.h"

#include "common/ProgramFileNames.h"
#include "shell/ApplicationGlobal.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

QString SettingsFilePath() {
    return ProgramConfigurationPath + ProgramFileNameWithExtension(QStringLiteral(".ini"));
}

void WriteTraceLine(const QString& line) {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Write(line);
}

pavilo::ini::IniFile LoadSettingsFile() {
    pavilo::ini::IniFile file(SettingsFilePath());
    using Result = pavilo::ini::IniFile::LoadResult;
    const Result result = file.load();
    if (result == Result::Unreadable || result == Result::Corrupt)
        WriteTraceLine(QStringLiteral("Settings file could not be read, defaults used: %1 (%2)")
                           .arg(file.fileName(), file.errorString()));
    return file;
}
