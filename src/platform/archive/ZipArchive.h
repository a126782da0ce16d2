#pragma once

#include "platform/core/Exception.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// One zip archive of a flat set of files: written at a chosen compression with a comment,
// read back entry by entry, extracted into one folder. Every callback may answer false to
// stop the work; the work then ends with ArchiveErrorKind::Cancelled.
namespace pavilo::archive {

enum class Compression { None, Quick, Maximum }; // stored, deflate 1, deflate 9

enum class ArchiveErrorKind {
    NotAnArchive,  // no zip header, or an entry the reader refuses
    ReadArchive,   // the archive cannot be read, or an entry's CRC or size is wrong
    CreateArchive, // the archive file cannot be created
    WriteArchive,  // writing the archive failed
    DiskFull,      // a write failed for want of space
    ReadFile,      // a file to archive cannot be opened or read
    WriteFile,     // an extracted file cannot be written
    Cancelled,     // a callback answered false
    Verification,  // the written archive does not read back as written
};

// A failure of the archive layer; fileName names the file concerned.
class ArchiveError : public pavilo::Exception {
public:
    ArchiveError(ArchiveErrorKind kind, QString fileName, const QString& detail)
        : pavilo::Exception(detail.isEmpty() ? fileName : fileName + QStringLiteral(": ") + detail,
                            QStringLiteral("EArchiveError")),
          kind_(kind), fileName_(std::move(fileName)) {}
    ArchiveErrorKind kind() const { return kind_; }
    const QString& fileName() const { return fileName_; }

private:
    ArchiveErrorKind kind_;
    QString fileName_;
};

// One block of one file done (done of total bytes).
struct BlockProgress {
    QString name; // full path of the file read or written
    std::int64_t done = 0;
    std::int64_t total = 0;
};

// The whole work so far.
struct OverallProgress {
    int percentDone = 0;
    std::int64_t bytesTotal = 0;
    std::int64_t bytesRead = 0;
    std::int64_t bytesWritten = 0;
    std::int64_t bytesVerified = 0;
    int fileCount = 0;
    QString fileAtWork;
    std::int64_t currentFileSize = 0;
};

struct Callbacks {
    std::function<bool(const BlockProgress&)> nextBlock;
    std::function<bool(const OverallProgress&)> statistic;
};

struct SourceFile {
    QString path;      // the file to read
    QString entryName; // its name in the archive (a plain file name)
};

struct Entry {
    QString name;
    std::int64_t size = 0; // unpacked, as the archive declares it
    std::uint32_t crc = 0;
    std::int64_t compressedSize = 0;
};

// An entry that unpacks to more than this many times its packed size is refused: deflate
// cannot reach it on real data, only a crafted archive (a "bomb") can.
inline constexpr std::int64_t MaxExpansion = 1000;

// Writes a new archive at path (replacing a file there) holding the files in order.
// Returns the entries as written, each with the CRC of the bytes read from its file.
QList<Entry> writeArchive(const QString& path, const QList<SourceFile>& files,
                          Compression compression, const QString& comment,
                          const Callbacks& callbacks);

// Reads every entry to its end (the reader checks each CRC) and compares name, size and
// CRC with the expected entries; anything else raises Verification.
void verifyArchive(const QString& path, const QList<Entry>& expected, const Callbacks& callbacks);

// The entries of an archive, each name checked: a plain file name, never empty, "." or ".."
// nor beginning with ".", no folder part or absolute path, no links or folders, no name
// twice. A refused entry raises NotAnArchive naming the entry.
QList<Entry> readEntries(const QString& path);
QString readComment(const QString& path);

// Extracts every entry into folder (which exists), each file checked against its CRC and
// size while written. Files are written whole and flushed to the disk. Before anything is
// written, the declared sizes must fit the free space of folder's file system with a margin
// (else DiskFull); an entry that expands more than MaxExpansion times, or past its declared
// size, is refused (NotAnArchive) before it is written past that size.
QList<Entry> extractArchive(const QString& path, const QString& folder, const Callbacks& callbacks);

// Makes the written data of a file, or of a folder's entries, durable.
void flushToDisk(const QString& path);

} // namespace pavilo::archive
