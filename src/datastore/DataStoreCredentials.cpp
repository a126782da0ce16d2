/*
 * Builds the path of the private credentials file and reads one store's user name and password
 * from it. Any key the file lacks falls back to that store's first values.
 */
#include "datastore/DataStoreCredentials.h"

#include "common/ProgramFileNames.h"
#include "platform/ini/IniFile.h"
#include "program/ProgramFolders.h"

namespace DataStoreCredentials {

QString FileName() {
    return ProgramConfigurationPath + ProgramFileNameWithExtension(QStringLiteral(".credentials"));
}

Credentials Read(Store store) {
    const QString fileName = FileName();
    PrepareFile(fileName);

    pavilo::ini::IniFile file(fileName);
    const Credentials defaults = Defaults(store);
    // A file that does not load gives the defaults whole, so no half-read section mixes with them.
    if (file.load() != pavilo::ini::IniFile::LoadResult::Loaded)
        return defaults;
    const QString section = SectionName(store);
    return {file.readString(section, UserNameKey, defaults.userName),
            file.readString(section, PasswordKey, defaults.password)};
}

} // namespace DataStoreCredentials
