#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

namespace pavilo::ini {

// Raised when a section, key or value cannot be written as one INI line.
PAVILO_DECLARE_EXCEPTION(EIniValueError, pavilo::Exception)

// A plain INI text file: "[Section]" lines and "Key=Value" lines. Section and key names are
// matched without regard to case and written exactly as given; every other line (comments,
// blank lines, text we do not understand) is kept as it stands. Values are trimmed.
class IniFile {
public:
    enum class LoadResult { Loaded, Missing, Unreadable, Corrupt };

    explicit IniFile(QString fileName);

    // Reads the file. A missing file is an empty one. Text that is not UTF-8 is read as
    // Latin-1, the form a file edited by hand on an older desktop takes. A file that cannot
    // be opened or holds NUL characters is read as empty, the result says why, and save()
    // then refuses to write over it.
    LoadResult load();
    // True when the last load found no UTF-8 text and read the file as Latin-1.
    bool readAsLatin1() const { return readAsLatin1_; }
    // Writes the whole text to a temporary file beside the target, then renames it into
    // place, so a failed write never leaves half a file. False when writing failed or when
    // the file on disk could not be read (it would be lost).
    bool save();
    QString errorString() const { return error_; }

    const QString& fileName() const { return fileName_; }

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // The stored integer; the default when missing or not an integer.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // "0" is false, any other integer true; the default when missing or not an integer.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // A line break in the section, key or value would start a line of its own (a section
    // or key of somebody else's choosing): raises EIniValueError naming the key instead.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

    // The text as it would be saved.
    QString text() const;
    void setText(const QString& text);

private:
    qsizetype findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype headerLine) const;
    qsizetype findKey(const QString& section, const QString& key) const;

    QString fileName_;
    QStringList lines_;
    QString error_;
    bool readAsLatin1_ = false;
    bool unreadableOnDisk_ = false;
};

} // namespace pavilo::ini
