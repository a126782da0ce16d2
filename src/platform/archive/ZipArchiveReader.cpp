/*
 * Opens zip archives read-only through libzip, checks every entry, and then lists, verifies or
 * extracts them. Each public function opens the archive anew through openForReading, whose handle
 * discards it on every exit, and builds its entry list with checkedEntries. That check refuses bad
 * names, encryption, links, folders, impossible sizes and duplicates before any byte is read.
 * verifyArchive and extractArchive then stream each entry through readEntry in fixed blocks, feed
 * shared OverallProgress counters, and end with Cancelled whenever a callback answers false.
 * Extraction also checks free space and expansion first and makes each file durable with fsync.
 */
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipErrors.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace pavilo::archive {

using detail::BlockSize;

namespace {

// zip_discard frees the archive without writing anything back, which suits an archive opened only
// for reading.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// Closes the descriptor when the scope ends, including when a sink throws out of readEntry. The
// result of close is not checked.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

// ZIP_CHECKCONS has libzip check the archive's consistency while opening it, so damaged archives
// can fail here already.
ArchiveHandle openForReading(const QString& path) {
    int errorCode = 0;
    zip_t* archive =
        zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const ArchiveErrorKind kind =
            detail::kindOfZipError(errorCode, zip_error_code_system(&error), false);
        // Built before zip_error_fini, because the text returned by zip_error_strerror belongs to
        // the error and is copied into the QString only here.
        const ArchiveError failure(kind, path, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        throw failure;
    }
    return ArchiveHandle(archive);
}

// Always throws NotAnArchive, with the entry's name and the reason in the detail.
[[noreturn]] void refuseEntry(const QString& path, const QString& entry, const QString& why) {
    throw ArchiveError(ArchiveErrorKind::NotAnArchive, path,
                       QStringLiteral("entry \"%1\" %2").arg(entry, why));
}

// Why a stored name is not a plain name of the data folder, or empty when it is one. The
// program's own archives hold plain names only, so any path is refused, not shortened.
QString nameProblem(const QString& stored) {
    // Both slash kinds are checked, so names written on Windows are judged the same way. For
    // example, "logs/" is a folder, "\data.db" and "C:data.db" are absolute, "a/../b" splits into
    // "a", "..", "b" and is refused for "..", and "sub/x.db" has a folder part.
    if (stored.isEmpty() || stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\')))
        return QStringLiteral("is a folder or has no name");
    if (stored.startsWith(QLatin1Char('/')) || stored.startsWith(QLatin1Char('\\')) ||
        (stored.size() > 1 && stored[1] == QLatin1Char(':')))
        return QStringLiteral("is an absolute path");
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    if (stored.split(separators).contains(QStringLiteral("..")))
        return QStringLiteral("leads out of its folder (\"..\")");
    if (stored.contains(separators))
        return QStringLiteral("has a folder part");
    if (!detail::isPlainFileName(stored))
        return QStringLiteral("is not a plain file name");
    return QString();
}

// Sizes beyond this are no file's: refused before any sum over them can overflow.
constexpr zip_uint64_t ImpossibleSize = zip_uint64_t{1} << 62;

// Checks one entry and returns it.
Entry checkedEntry(zip_t* archive, zip_uint64_t index, const QString& path) {
    // ZIP_FL_ENC_GUESS has libzip guess the name's encoding, so the name is then read as UTF-8.
    zip_stat_t stat;
    if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) < 0)
        detail::raiseZipError(zip_get_error(archive), path, false);
    // A missing name becomes the empty string, which nameProblem refuses.
    const QString name = QString::fromUtf8(stat.name ? stat.name : "");
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        refuseEntry(path, name, problem);
    // Checked only when libzip marks the encryption method as valid.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        refuseEntry(path, name, QStringLiteral("is encrypted"));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // For entries made on Unix, the upper 16 bits of the external attributes hold the file mode. A
    // mode of 0 means no mode was stored and is let through. Entries from other systems are not
    // checked here.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const mode_t mode = attributes >> 16;
        if (mode != 0 && !S_ISREG(mode))
            refuseEntry(path, name, QStringLiteral("is a link or not a plain file"));
    }
    // Keeping each size below 2^62 also keeps the casts to std::int64_t below non-negative.
    if (stat.size >= ImpossibleSize || stat.comp_size >= ImpossibleSize)
        refuseEntry(path, name, QStringLiteral("declares a size no file can have"));
    return Entry{name, static_cast<std::int64_t>(stat.size), stat.crc,
                 static_cast<std::int64_t>(stat.comp_size)};
}

// Entries keep libzip's index order, so position i in the returned list is archive index i, and
// extractArchive relies on that. A second entry with a name already seen is refused.
QList<Entry> checkedEntries(zip_t* archive, const QString& path) {
    QList<Entry> entries;
    QSet<QString> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        Entry entry = checkedEntry(archive, static_cast<zip_uint64_t>(index), path);
        if (names.contains(entry.name))
            refuseEntry(path, entry.name, QStringLiteral("is in the archive twice"));
        names.insert(entry.name);
        entries.append(std::move(entry));
    }
    return entries;
}

// Reads entry index to its end, handing each block to sink; returns the bytes read. libzip
// checks the bytes against the entry's CRC and size as it reads the whole entry: a mismatch
// or data error of the archive raises failureKind.
template <class Sink>
std::int64_t readEntry(zip_t* archive, zip_uint64_t index, const QString& path, const QString& name,
                       ArchiveErrorKind failureKind, Sink&& sink) {
    // The entry is opened for decompressed reading, so the sink receives the file's bytes and not
    // the packed ones.
    EntryHandle file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw ArchiveError(failureKind, path,
                           name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive)));
    // One buffer of BlockSize bytes is reused for every block. The sink must use the data before
    // the next read overwrites it.
    std::vector<char> block(static_cast<size_t>(BlockSize));
    std::int64_t done = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), block.data(), block.size());
        if (got < 0)
            throw ArchiveError(failureKind, path,
                               name + QStringLiteral(": ") +
                                   QString::fromUtf8(zip_file_strerror(file.get())));
        // A read of zero bytes marks the end of the entry.
        if (got == 0)
            break;
        done += got;
        sink(block.data(), got, done);
    }
    return done;
}

// The detail is empty, so the message is just the path.
void cancelled(const QString& path) {
    throw ArchiveError(ArchiveErrorKind::Cancelled, path, QString());
}

// Called once per file, before its bytes are read, so percentDone counts only finished files. For
// example, with bytesTotal 400 and bytesRead 100 it reports 25. A false answer from the callback
// raises Cancelled.
void reportStatistic(const Callbacks& callbacks, OverallProgress& statistic,
                     const QString& fileAtWork, std::int64_t fileSize, const QString& path) {
    statistic.fileAtWork = fileAtWork;
    statistic.currentFileSize = fileSize;
    ++statistic.fileCount;
    statistic.percentDone = statistic.bytesTotal > 0
                                ? static_cast<int>(statistic.bytesRead * 100 / statistic.bytesTotal)
                                : 0;
    if (callbacks.statistic && !callbacks.statistic(statistic))
        cancelled(path);
}

// Sums the declared sizes, and these serve only as the base of percentDone.
std::int64_t totalSize(const QList<Entry>& entries) {
    std::int64_t total = 0;
    for (const Entry& entry : entries)
        total += entry.size;
    return total;
}

// write may take fewer bytes than asked, so the loop advances. For example, 65536 bytes with 40000
// written leave 25536 for the next pass. EINTR is retried, and a write of zero bytes counts as
// ENOSPC, so ENOSPC and EDQUOT both become DiskFull.
void writeAll(int fd, const char* data, std::int64_t length, const QString& target) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            throw ArchiveError(error == ENOSPC || error == EDQUOT ? ArchiveErrorKind::DiskFull
                                                                  : ArchiveErrorKind::WriteFile,
                               target, QString::fromLocal8Bit(strerror(error)));
        }
        data += written;
        length -= written;
    }
}

// The declared sizes, with a margin for the file system's own use, must fit the free space
// of folder's file system: a restore that would fill the disk is refused before it starts.
void checkFreeSpace(const QList<Entry>& entries, const QString& folder, const QString& path) {
    // If statvfs fails, the check is skipped.
    struct statvfs fileSystem {};
    if (::statvfs(folder.toLocal8Bit().constData(), &fileSystem) != 0)
        return; // unknown: the writes themselves report a full disk
    // Wide enough that no number of declared sizes overflows it.
    unsigned __int128 total = 0;
    for (const Entry& entry : entries)
        total += static_cast<unsigned __int128>(entry.size);
    // The margin is a tenth of the total plus 64 MiB. For example, 1073741824 declared bytes need
    // 1073741824 + 107374182 + 67108864 = 1248224870 free bytes. Free space here is f_bavail
    // blocks of f_frsize bytes, the space open to unprivileged users.
    const unsigned __int128 margin = total / 10 + 64 * 1024 * 1024;
    const auto available =
        static_cast<unsigned __int128>(fileSystem.f_bavail) * fileSystem.f_frsize;
    if (total + margin > available)
        throw ArchiveError(ArchiveErrorKind::DiskFull, path,
                           QStringLiteral("its files take %1 bytes, %2 has %3 bytes free")
                               .arg(QString::number(total > std::numeric_limits<qulonglong>::max()
                                                        ? std::numeric_limits<qulonglong>::max()
                                                        : static_cast<qulonglong>(total)),
                                    folder,
                                    QString::number(static_cast<qulonglong>(fileSystem.f_bavail) *
                                                    fileSystem.f_frsize)));
}

// Uses only declared sizes, so it refuses before any byte is written. An entry that declares data
// but 0 packed bytes is always refused, because 1000 × 0 is 0. For example, 1024 packed bytes
// declaring 2000000 unpacked exceed 1024000 and are refused.
void checkExpansion(const Entry& entry, const QString& path) {
    if (entry.size > MaxExpansion * entry.compressedSize)
        refuseEntry(path, entry.name,
                    QStringLiteral("expands %1 bytes to %2 bytes, more than %3 times")
                        .arg(entry.compressedSize)
                        .arg(entry.size)
                        .arg(MaxExpansion));
}

} // namespace

// Reads only the central directory; no entry's data is read.
QList<Entry> readEntries(const QString& path) {
    const ArchiveHandle archive = openForReading(path);
    return checkedEntries(archive.get(), path);
}

// The length from libzip is passed along, so the comment does not need a terminator. An archive
// without a comment yields an empty string.
QString readComment(const QString& path) {
    const ArchiveHandle archive = openForReading(path);
    int length = 0;
    const char* comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_GUESS);
    return comment ? QString::fromUtf8(comment, length) : QString();
}

// Compares by position, so expected must list the entries in the archive's order, as writeArchive
// returns them. Any failure to open is raised as Verification with the opener's message.
void verifyArchive(const QString& path, const QList<Entry>& expected, const Callbacks& callbacks) {
    const auto mismatch = [&](const QString& what) {
        throw ArchiveError(ArchiveErrorKind::Verification, path, what);
    };
    // Declared outside the try so that it outlives it. mismatch always throws, so after the catch
    // the handle is set.
    ArchiveHandle archive;
    try {
        archive = openForReading(path);
    } catch (const ArchiveError& error) {
        mismatch(error.message());
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count != expected.size())
        mismatch(QStringLiteral("%1 entries instead of %2").arg(count).arg(expected.size()));
    OverallProgress statistic;
    statistic.bytesTotal = totalSize(expected);
    for (zip_int64_t index = 0; index < count; ++index) {
        // Safe to index, since count equals expected.size() at this point.
        const Entry& wanted = expected[static_cast<int>(index)];
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) < 0 ||
            QString::fromUtf8(stat.name) != wanted.name ||
            static_cast<std::int64_t>(stat.size) != wanted.size || stat.crc != wanted.crc)
            mismatch(wanted.name + QStringLiteral(" is not stored as read"));
        reportStatistic(callbacks, statistic, wanted.name, wanted.size, path);
        const std::int64_t size =
            readEntry(archive.get(), static_cast<zip_uint64_t>(index), path, wanted.name,
                      ArchiveErrorKind::Verification,
                      [&](const char*, std::int64_t length, std::int64_t done) {
                          // Both counters grow together, and percentDone in reportStatistic
                          // follows bytesRead.
                          statistic.bytesRead += length;
                          statistic.bytesVerified += length;
                          if (callbacks.nextBlock &&
                              !callbacks.nextBlock(BlockProgress{wanted.name, done, wanted.size}))
                              cancelled(path);
                      });
        // A short read of an entry is caught here, even though libzip's own checks passed.
        if (size != wanted.size)
            mismatch(wanted.name + QStringLiteral(" reads back differently"));
    }
}

// Every entry is checked and the free space tested before the first file is made. A failure
// partway leaves the files extracted so far in folder, and this function does not remove them.
QList<Entry> extractArchive(const QString& path, const QString& folder,
                            const Callbacks& callbacks) {
    const ArchiveHandle archive = openForReading(path);
    const QList<Entry> entries = checkedEntries(archive.get(), path);
    checkFreeSpace(entries, folder, path);
    OverallProgress statistic;
    statistic.bytesTotal = totalSize(entries);
    for (int index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        checkExpansion(entry, path);
        // The name passed nameProblem, so the target stays directly inside folder.
        const QString target = QDir(folder).filePath(entry.name);
        reportStatistic(callbacks, statistic, target, entry.size, path);
        // O_EXCL makes the open fail if a file of that name already exists, so folder must not
        // hold one. O_NOFOLLOW refuses a link at the target.
        const int fd = ::open(target.toLocal8Bit().constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            throw ArchiveError(ArchiveErrorKind::WriteFile, target,
                               QString::fromLocal8Bit(strerror(errno)));
        // Made right after the open succeeds, so the descriptor is closed on every exit from this
        // pass, including throws from the sink.
        const FileDescriptor closer{fd};
        const std::int64_t size =
            readEntry(archive.get(), static_cast<zip_uint64_t>(index), path, entry.name,
                      ArchiveErrorKind::ReadArchive,
                      [&](const char* data, std::int64_t length, std::int64_t done) {
                          // A lying size header: nothing past the declared size is written.
                          if (done > entry.size)
                              refuseEntry(path, entry.name,
                                          QStringLiteral("expands past its declared size of %1 "
                                                         "bytes")
                                              .arg(entry.size));
                          // Reached only after the size check, so a block that would pass the
                          // declared size is not written at all. For example, a limit of 100 and a
                          // first block of 150 bytes leave the file empty.
                          writeAll(fd, data, length, target);
                          statistic.bytesRead += length;
                          statistic.bytesWritten += length;
                          if (callbacks.nextBlock &&
                              !callbacks.nextBlock(BlockProgress{target, done, entry.size}))
                              cancelled(path);
                      });
        // An entry shorter than its declared size fails here as ReadArchive.
        if (size != entry.size)
            throw ArchiveError(ArchiveErrorKind::ReadArchive, path,
                               entry.name + QStringLiteral(" does not match its size"));
        // fsync can report a late lack of space, which is mapped to DiskFull like a failed write.
        if (::fsync(fd) != 0)
            throw ArchiveError(errno == ENOSPC ? ArchiveErrorKind::DiskFull
                                               : ArchiveErrorKind::WriteFile,
                               target, QString::fromLocal8Bit(strerror(errno)));
    }
    // Syncing the folder itself makes the new directory entries durable, not only the file
    // contents.
    flushToDisk(folder);
    return entries;
}

// Works on a folder as well as on a file, because a read-only descriptor is enough for fsync. A
// failed open and the result of fsync are both ignored.
void flushToDisk(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace pavilo::archive
