/*
 * Reads and writes tape files. Reading checks the size, the "tape" mark and the version byte in
 * that order, then turns each following byte into a key code from 0 to 255. Writing puts the same
 * header before one byte per key and replaces the file through QSaveFile. Every failure is an
 * ETapeFileError whose message and file name stand on separate lines.
 */
#include "calculator/TapeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray TapeMagic = QByteArrayLiteral("tape");
constexpr char TapeVersion = 42;

[[noreturn]] void Fail(const QString& text, const QString& fileName) {
    throw ETapeFileError(QStringLiteral("%1:\n%2").arg(text, fileName));
}

QString TooLargeText() {
    return QStringLiteral("The file is larger than the 32,768 bytes (32,763 keys) a tape file "
                          "holds");
}

void Commit(QSaveFile& file, const QByteArray& contents) {
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("The file could not be written (%1)").arg(file.errorString()),
             file.fileName());
    // A short write or a failed commit leaves the existing file in place, since QSaveFile only
    // replaces it on a successful commit.
    if (file.write(contents) != contents.size() || !file.commit())
        Fail(QStringLiteral("The file could not be written (%1)").arg(file.errorString()),
             file.fileName());
}

} // namespace

std::vector<int> TapeKeysFromBytes(const QByteArray& contents, const QString& fileName) {
    if (contents.size() > MaxTapeFileBytes)
        Fail(TooLargeText(), fileName);
    // Because the mark is checked before the header size, a file holding exactly "tape" (4 bytes)
    // is reported as the wrong version, not as an invalid file.
    if (contents.size() < TapeMagic.size() || !contents.startsWith(TapeMagic))
        Fail(QString::fromLatin1(TapeTextNotValid), fileName);
    if (contents.size() < TapeFileHeaderSize || contents.at(4) != TapeVersion)
        Fail(QString::fromLatin1(TapeTextWrongVersion), fileName);
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(contents.size() - TapeFileHeaderSize));
    for (qsizetype i = TapeFileHeaderSize; i < contents.size(); ++i)
        keys.push_back(static_cast<unsigned char>(contents.at(i)));
    return keys;
}

std::vector<int> ReadTapeFile(const QString& fileName) {
    if (QFileInfo(fileName).isDir())
        Fail(QStringLiteral("This is a folder, not a tape file"), fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("The file could not be opened (%1)").arg(file.errorString()), fileName);
    // Asking for one byte past the limit makes an oversized file arrive as 32,769 bytes, which
    // TapeKeysFromBytes then refuses.
    const QByteArray contents = file.read(MaxTapeFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("The file could not be read (%1)").arg(file.errorString()), fileName);
    return TapeKeysFromBytes(contents, fileName);
}

QByteArray TapeFileBytes(const std::vector<int>& keys) {
    if (keys.size() > static_cast<std::size_t>(MaxTapeKeys))
        throw ETapeFileError(
            QStringLiteral("This tape has %1 keys; a tape file holds at most 32,763. The tape was "
                           "not saved.")
                .arg(keys.size()));
    QByteArray contents = TapeMagic;
    contents.append(TapeVersion);
    for (const int key : keys)
        contents.append(static_cast<char>(key));
    return contents;
}

void WriteTapeFile(const QString& fileName, const std::vector<int>& keys) {
    const QByteArray contents = TapeFileBytes(keys);
    QSaveFile file(fileName);
    Commit(file, contents);
}

void WriteTapeText(const QString& fileName, const QStringList& lines) {
    QByteArray contents;
    for (const QString& line : lines)
        contents += line.toUtf8() + "\r\n";
    QSaveFile file(fileName);
    Commit(file, contents);
}
