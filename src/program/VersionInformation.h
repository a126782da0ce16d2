#pragma once

#include <QString>

// The version block of the program file.
struct TVersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    bool Debug = false;
    bool PreRelease = false;
    bool Patched = false;
    bool PrivateBuild = false;
    bool InfoInferred = false;
    bool SpecialBuild = false;
};

extern TVersionInfo VersionInfo;

namespace VersionInformation {

// Fills VersionInfo from the version block of the named file. On this platform the block is
// compiled into the program from the build's version number, so the program's own file
// always has one; any other file has none and leaves every text empty.
void FileVersionInformation(const QString& fileName);

// Shutdown step: empties the texts.
void ClearVersionInfo();

} // namespace VersionInformation
