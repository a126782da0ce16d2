/*
 * Keeps an INI file as the list of its text lines, so writing one setting changes one line and
 * leaves comments, blank lines and unknown text as they were. load() reads and decodes the bytes
 * and passes the text to setText(), which splits it into lines; text() and save() join them again
 * with '\n'. Every lookup scans the lines again: findSection locates the header, sectionEnd the
 * next header, and findKey the key between the two. load() records in unreadableOnDisk_ whether
 * the file on disk could not be read, and save() refuses to write while that flag is set.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace pavilo::ini {

namespace {

// The name of a "[Section]" line, or a null string for any other line.
QString sectionNameOf(const QString& line) {
    // Blanks around the line and inside the brackets are ignored, so "  [ Main ] " gives "Main".
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) &&
        trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The key of a "Key=Value" line, or a null string.
QString keyOf(const QString& line) {
    // Comments and headers are never keys, even when they hold '='. A line with no '=' (index -1)
    // or one that begins with it (index 0) has no key either.
    if (isComment(line) || !sectionNameOf(line).isNull())
        return QString();
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return QString();
    const QString key = line.left(equals).trimmed();
    // A key made only of blanks, as in " =x", also counts as no key.
    return key.isEmpty() ? QString() : key;
}

QString valueOf(const QString& line) {
    // Called only on lines that keyOf accepted, so an '=' is present. Everything after the first
    // '=' is the value, trimmed, so "a = b=c" gives "b=c".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// A name as it can be shown in one line of a message.
QString oneLine(QString text) {
    // Both kinds of line end become blanks, so a name quoted in an error message stays on one
    // line.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

bool sameName(const QString& a, const QString& b) {
    // Section and key names match without regard to case, so "main" finds "[Main]".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniFile::LoadResult IniFile::load() {
    // Every load starts from no lines and cleared flags, so a failed load leaves nothing behind
    // from an earlier one.
    lines_.clear();
    error_.clear();
    readAsLatin1_ = false;
    unreadableOnDisk_ = false;
    QFile file(fileName_);
    // QFileInfo::exists follows links, so a dangling symbolic link reads as absent. The isSymLink
    // test sends it on to the open below, which fails and marks the file unreadable.
    if (!QFileInfo::exists(fileName_) && !QFileInfo(fileName_).isSymLink())
        return LoadResult::Missing;
    // Set before every early return below, so a file that cannot be opened or read, or that holds
    // binary data, is kept from save(). It is cleared only once the bytes are known to be text.
    unreadableOnDisk_ = true;
    if (QFileInfo(fileName_).isDir() || !file.open(QIODevice::ReadOnly)) {
        // A directory is refused without being opened. The fixed wording is used only when QFile
        // reports no error text.
        error_ = file.errorString().isEmpty() ? QStringLiteral("not a readable file")
                                              : file.errorString();
        return LoadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        error_ = file.errorString();
        return LoadResult::Unreadable;
    }
    // A NUL byte marks the content as Corrupt, and unreadableOnDisk_ stays set, so save() will not
    // replace the file.
    if (bytes.contains('\0')) {
        error_ = QStringLiteral("the file holds binary data");
        return LoadResult::Corrupt;
    }
    unreadableOnDisk_ = false;
    // The decoder is stateless and decodes the whole buffer in one call, so any invalid UTF-8
    // sequence anywhere sets hasError().
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Every byte is a Latin-1 character, so nothing of the file is lost.
        text = QString::fromLatin1(bytes);
        // The flag records the fallback. save() still writes UTF-8, so a file read as Latin-1
        // changes encoding when it is saved.
        readAsLatin1_ = true;
    }
    setText(text);
    return LoadResult::Loaded;
}

void IniFile::setText(const QString& text) {
    QString normalised = text;
    // A leading byte order mark is dropped. Because save() writes the lines without it, the mark
    // does not come back.
    if (normalised.startsWith(QChar(0xFEFF)))
        normalised.remove(0, 1);
    // A carriage return alone ends a line too, as it does when the text is written again.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "\r\n" must be replaced first; otherwise each '\r' would also become '\n' and every such
    // line end would count twice.
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = normalised.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and ""; dropping the empty last element leaves two lines,
    // and text() adds the final '\n' back. An empty text gives no lines at all.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

QString IniFile::text() const {
    QString result;
    // Every line, the last included, ends in '\n'. No lines give an empty text.
    for (const QString& line : lines_)
        result += line + QLatin1Char('\n');
    return result;
}

bool IniFile::save() {
    error_.clear();
    // The load could not read what is on disk, so writing the current lines would replace content
    // that was never seen.
    if (unreadableOnDisk_) {
        error_ = QStringLiteral("the file on disk could not be read and is left as it is");
        return false;
    }
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    // The result of write() is not checked here. QSaveFile remembers a failed write, and commit()
    // then fails and keeps the old file in place.
    file.write(text().toUtf8());
    if (!file.commit()) {
        error_ = file.errorString();
        return false;
    }
    return true;
}

qsizetype IniFile::findSection(const QString& section) const {
    // The first header with a matching name wins; a later section of the same name is never found.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString name = sectionNameOf(lines_.at(i));
        if (!name.isNull() && sameName(name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype headerLine) const {
    // Returns the index of the next header, or lines_.size() when the section runs to the end. The
    // lines in between belong to the section.
    qsizetype i = headerLine + 1;
    while (i < lines_.size() && sectionNameOf(lines_.at(i)).isNull())
        ++i;
    return i;
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(header);
    // Finds the first matching key, and only within the first section of that name.
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString name = keyOf(lines_.at(i));
        if (!name.isNull() && sameName(name, key))
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const qsizetype line = findKey(section, key);
    // A missing key gives the default, but a key that is present with an empty value gives an
    // empty string.
    return line < 0 ? defaultValue : valueOf(lines_.at(line));
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    bool ok = false;
    // The trimmed value must be a whole integer: "12" gives 12, while "12abc" or "1.5" give the
    // default.
    const int value = valueOf(lines_.at(line)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // "2" reads as true and "0" as false; "yes" fails to parse and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    // The check comes before any change, so lines_ is untouched when this throws.
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        throw EIniValueError(
            QStringLiteral("The setting \"%1\" of section \"%2\" cannot hold a line break")
                .arg(oneLine(key), oneLine(section)));
    const QString entry = key + QLatin1Char('=') + value;
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // The key keeps its spelling from the file (for example "Name" when "name" was asked for),
        // and only the value changes. Blanks that stood around the key and the '=' are dropped.
        lines_[existing] = keyOf(lines_.at(existing)) + QLatin1Char('=') + value;
        return;
    }
    qsizetype header = findSection(section);
    if (header < 0) {
        // A new section goes at the end, set off by a blank line.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(entry);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = sectionEnd(header);
    // For example, with "[A]", "x=1", "", "[B]": sectionEnd gives 3, the blank line moves insertAt
    // back to 2, and the new entry lands after "x=1" with the blank line still before "[B]".
    while (insertAt > header + 1 && lines_.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, entry);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace pavilo::ini
