/*
 * Fills the global VersionInfo with constants built into the program, but only when the named file
 * resolves to the running program itself. Any other file leaves the cleared record.
 */
#include "program/VersionInformation.h"

#include "program/ProductVersion.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QCoreApplication>
#include <QFileInfo>

TVersionInfo VersionInfo;

namespace VersionInformation {

namespace {

// canonicalFilePath resolves links and ".." and is empty for a missing file. The check on self
// keeps two missing files from counting as equal.
bool isThisProgram(const QString& fileName) {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !self.isEmpty() && QFileInfo(fileName).canonicalFilePath() == self;
}

} // namespace

void FileVersionInformation(const QString& fileName) {
    Trace::Enter(QStringLiteral("VERSIONINFORMATION.FileVersionInformation"));
    // Cleared first, so every text is empty and every flag false unless the named file is the
    // program.
    VersionInfo = TVersionInfo{};
    if (isThisProgram(fileName)) {
        VersionInfo.CompanyName = QStringLiteral("Corvane PC Services");
        VersionInfo.FileDescription = QStringLiteral("Pavilo");
        VersionInfo.FileVersion = QStringLiteral(PAVILO_FILE_VERSION);
        VersionInfo.InternalName = QStringLiteral("pavilo");
        VersionInfo.LegalCopyright = QStringLiteral("Copyright (C) Corvane PC Services");
        VersionInfo.OriginalFilename = QStringLiteral("pavilo");
        VersionInfo.ProductName = QStringLiteral("Pavilo");
        VersionInfo.ProductVersion = QStringLiteral(PAVILO_PRODUCT_VERSION);
#ifndef NDEBUG
        VersionInfo.Debug = true;
#endif
    }
    Trace::Leave();
}

// Clears the ten texts; the six flags keep their values.
void ClearVersionInfo() {
    for (QString* text :
         {&VersionInfo.CompanyName, &VersionInfo.FileDescription, &VersionInfo.FileVersion,
          &VersionInfo.InternalName, &VersionInfo.LegalCopyright, &VersionInfo.LegalTrademarks,
          &VersionInfo.OriginalFilename, &VersionInfo.ProductName, &VersionInfo.ProductVersion,
          &VersionInfo.Comments})
        text->clear();
}

} // namespace VersionInformation
