/*
 * Finds and loads the program's settings file and reports a file that cannot be read. A file that
 * loads as unreadable or corrupt is renamed aside under a time-stamped name, reported by a warning
 * box and the trace, and loaded again so every value takes its default. When the rename fails the
 * file stays where it is, and its report is shown once per run for each file name, tracked in a
 * set kept for the run. WriteTraceLine sends these reports to the trace box when it exists, else
 * to standard error.
 */
#include "common/SettingsFile.h"

#include "common/ProgramFileNames.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace {

using LoadResult = pavilo::ini::IniFile::LoadResult;

// The free name beside the file that it is kept under: the name, ".unreadable-" and the
// date and time, with a number added when that name is taken.
QString keptAsideName(const QString& fileName) {
    const QString base = fileName + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // Stamps go down to the second, so a second failure in the same second gets "-2", then "-3"; a
    // dangling symbolic link counts as taken, though exists() is false for it.
    for (int number = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number)
        name = base + QLatin1Char('-') + QString::number(number);
    return name;
}

// Files that were reported as unreadable and could not be moved aside: reported once a run.
QSet<QString>& reportedInPlace() {
    static QSet<QString> files;
    return files;
}

void reportUnreadable(const pavilo::ini::IniFile& file) {
    const QString keptAs = keptAsideName(file.fileName());
    // Only a successful rename gets the box that names the kept copy, and that box is shown on
    // every such rename.
    if (QFile::rename(file.fileName(), keptAs)) {
        const QString text =
            QStringLiteral("The settings file could not be read (%1):\n%2\n\nIt was kept as\n%3"
                           "\n\nThe program goes on with default settings.")
                .arg(file.errorString(), file.fileName(), keptAs);
        WriteTraceLine(QStringLiteral("Settings file could not be read (%1): %2 kept as %3")
                           .arg(file.errorString(), file.fileName(), keptAs));
        pavilo::dialogs::warning(text);
        return;
    }
    // A file left in place fails again at each load; the set keeps its box from showing more than
    // once per run.
    if (reportedInPlace().contains(file.fileName()))
        return;
    reportedInPlace().insert(file.fileName());
    WriteTraceLine(QStringLiteral("Settings file could not be read (%1) nor kept aside: %2")
                       .arg(file.errorString(), file.fileName()));
    pavilo::dialogs::warning(
        QStringLiteral("The settings file could not be read (%1) and could not be kept aside:"
                       "\n%2\n\nIt is left as it is; the program goes on with default settings "
                       "and saves none in this run.")
            .arg(file.errorString(), file.fileName()));
}

} // namespace

QString SettingsFilePath() {
    return ProgramConfigurationPath + ProgramFileNameWithExtension(QStringLiteral(".ini"));
}

void WriteTraceLine(const QString& line) {
    // Standard error serves until the debug module and its box exist.
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Write(line);
    else
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

pavilo::ini::IniFile LoadSettingsFile() {
    return LoadIniFileKeepingUnreadableAside(SettingsFilePath());
}

pavilo::ini::IniFile LoadIniFileKeepingUnreadableAside(const QString& fileName) {
    pavilo::ini::IniFile file(fileName);
    const LoadResult result = file.load();
    // Both failures take the same path; the second load's result is ignored, since either the name
    // is now free or the file left in place fails again.
    if (result == LoadResult::Unreadable || result == LoadResult::Corrupt) {
        reportUnreadable(file);
        // Read again: a file kept aside leaves the name free for the defaults to be saved.
        file.load();
    } else if (file.readAsLatin1()) {
        WriteTraceLine(QStringLiteral("Settings file is not UTF-8 text, read as Latin-1: %1")
                           .arg(file.fileName()));
    }
    return file;
}
