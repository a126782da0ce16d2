/*
 * Writes damaged tape files into the sandbox and pairs each with a label and the words its error
 * message must contain; the folder case is a real directory named like a tape file.
 */
#include "BadTapeFiles.h"

#include "calculator/TapeFile.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>

using namespace pavilo::test;

namespace {

// A file this process cannot read: one without read rights, or, where the process reads
// everything (root), the process's own memory file, whose first page fails to read.
QString UnreadableFile() {
    const QString locked = writeFile(QStringLiteral("bad/locked.tape"), QByteArray("tape*"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Root opens it despite the empty rights, so in that case the memory file is returned instead.
    if (!QFile(locked).open(QIODevice::ReadOnly))
        return locked;
    return QStringLiteral("/proc/self/mem");
}

} // namespace

std::vector<BadTapeFile> MakeBadTapeFiles() {
    const QByteArray header = QByteArrayLiteral("tape") + char(42);
    const QString folder = sandboxPath() + QStringLiteral("/bad/folder.tape");
    QDir().mkpath(folder);
    const auto file = [](const char* name, const QByteArray& contents) {
        return writeFile(QStringLiteral("bad/%1.tape").arg(QLatin1String(name)), contents);
    };
    // The large file is the header followed by one key more than MaxTapeKeys.
    return {
        {"empty", file("empty", {}), TapeTextNotValid},
        {"3 bytes", file("three", "tap"), TapeTextNotValid},
        {"wrong magic", file("magic", QByteArray("TAPE*\x07", 6)), TapeTextNotValid},
        {"no version", file("noversion", "tape"), TapeTextWrongVersion},
        {"wrong version", file("version", QByteArray("tape)\x07", 6)), TapeTextWrongVersion},
        {"32,769 bytes", file("large", header + QByteArray(MaxTapeKeys + 1, char(1))),
         "32,768 bytes"},
        {"a folder", folder, "folder"},
        {"unreadable", UnreadableFile(), "could not be"},
    };
}
