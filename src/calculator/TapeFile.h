#pragma once

#include "platform/core/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A tape file (".tape"): the bytes "tape", the version byte 42, then one byte per key of
// the key list, in order. The key count is the file size - 5.
PAVILO_DECLARE_EXCEPTION(ETapeFileError, pavilo::Exception)

inline constexpr int TapeFileHeaderSize = 5;
inline constexpr int MaxTapeFileBytes = 32768;
inline constexpr int MaxTapeKeys = MaxTapeFileBytes - TapeFileHeaderSize;

inline constexpr const char* TapeTextNotValid = "Not a valid Tape Calculator tape file";
inline constexpr const char* TapeTextWrongVersion = "Wrong version Tape Calculator tape file";

// The keys of a tape file's contents; ETapeFileError ("Not a valid ..." or "Wrong version
// ...", followed by `fileName`) when the header is wrong, or when the contents are larger
// than a tape file can hold.
std::vector<int> TapeKeysFromBytes(const QByteArray& contents, const QString& fileName);

// Reads a tape file: at most one byte more than the largest tape file, so a huge or endless
// file is refused without being read whole. Every failure (a folder, an unreadable file, a
// bad header, a file that is too large) is an ETapeFileError naming the file.
std::vector<int> ReadTapeFile(const QString& fileName);

// The file contents of a tape of `keys`; ETapeFileError when there are more keys than a tape
// file holds.
QByteArray TapeFileBytes(const std::vector<int>& keys);

// Writes a tape file through a temporary file that replaces the old one only when the whole
// file was written. A tape too long for the format is refused before any file is touched.
void WriteTapeFile(const QString& fileName, const std::vector<int>& keys);

// Writes the text export: each line followed by CR LF, UTF-8 without a byte-order mark, with
// the same all-or-nothing replacement.
void WriteTapeText(const QString& fileName, const QStringList& lines);
