/*
 * Writes a new zip archive through libzip from a list of files. writeArchive opens the archive,
 * sets the comment and adds each file as a custom FileSource. All sources share one WriteRun that
 * holds the callbacks, the running byte counters, a cancel flag, the first read failure and the
 * result entries. No file is read until zip_close: libzip then drives each source's open, read and
 * close, and each close records the real byte count and CRC of its file into WriteRun::entries. A
 * failed zip_close is turned into Cancelled, the recorded ReadFile error, or libzip's own error,
 * in that order.
 */
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipErrors.h"

#include <QFileInfo>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace pavilo::archive {

using detail::BlockSize;

namespace {

// What the sources of one archive share while libzip reads them.
struct WriteRun {
    // Keeps only a reference to the callbacks, so the run must not outlive them. It lives only
    // inside writeArchive.
    explicit WriteRun(const Callbacks& callbacks) : callbacks(callbacks) {}
    const Callbacks& callbacks;
    std::int64_t bytesTotal = 0;
    std::int64_t bytesRead = 0;
    int fileCount = 0;
    bool cancelled = false;
    // Holds the first read failure only, because later failures do not replace it.
    std::optional<ArchiveError> sourceFailure;
    // Kept in the order the files were added, and each FileSource updates its own slot by index.
    QList<Entry> entries;
};

// One file as a libzip source that reads in blocks, reports each block and keeps the CRC of
// what it read, so that the archive can be checked against the files afterwards.
class FileSource {
public:
    // Once wrapped in a libzip source, it is owned by that source and deleted on ZIP_SOURCE_FREE.
    FileSource(WriteRun& run, QString path, int entryIndex, std::int64_t size, time_t modified)
        : run_(run), path_(std::move(path)), entryIndex_(entryIndex), size_(size),
          modified_(modified) {
        zip_error_init(&error_);
    }
    ~FileSource() {
        closeFile();
        zip_error_fini(&error_);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<FileSource*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            return self->open();
        case ZIP_SOURCE_READ:
            return self->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            self->close();
            return 0;
        // The size given is the one QFileInfo saw when the file was added. The bytes actually read
        // can differ, and close records them.
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->error_);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->size = static_cast<zip_uint64_t>(self->size_);
            stat->mtime = self->modified_;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, length);
        // After this, libzip makes no further calls for this source, so no member may be touched.
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        // libzip asks this to learn which commands the source answers. Commands not listed reach
        // the default branch.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        // Any other command fails with ZIP_ER_OPNOTSUPP through error_.
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    zip_int64_t open() {
        // O_NOFOLLOW refuses a link as the file's last path part.
        fd_ = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0)
            return fail(ZIP_ER_OPEN, errno, QStringLiteral("cannot be opened"));
        // Reset on every open, so a source that libzip reopens starts its count and CRC afresh.
        // crc32(0, Z_NULL, 0) gives zlib's initial CRC value.
        done_ = 0;
        crc_ = crc32(0L, Z_NULL, 0);
        ++run_.fileCount;
        OverallProgress statistic = overall();
        statistic.fileAtWork = path_;
        statistic.currentFileSize = size_;
        if (run_.callbacks.statistic && !run_.callbacks.statistic(statistic))
            return cancel();
        return 0;
    }

    zip_int64_t read(char* data, zip_uint64_t length) {
        // A cancel already recorded by any source or callback stops the next read.
        if (run_.cancelled)
            return cancel();
        // Each read is capped at BlockSize even when libzip offers a larger buffer.
        const auto wanted = static_cast<size_t>(std::min<zip_uint64_t>(length, BlockSize));
        ssize_t got;
        do {
            got = ::read(fd_, data, wanted);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return fail(ZIP_ER_READ, errno, QStringLiteral("cannot be read"));
        // Adding a read of zero bytes leaves the CRC unchanged, and returning 0 tells libzip the
        // file has ended.
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(got));
        done_ += got;
        run_.bytesRead += got;
        if (got > 0 && run_.callbacks.nextBlock &&
            !run_.callbacks.nextBlock(BlockProgress{path_, done_, size_}))
            return cancel();
        return got;
    }

    // Overwrites the entry's provisional size with the bytes really read. For example, a file that
    // grew from 1000 to 1200 bytes after it was added is recorded as 1200.
    void close() {
        closeFile();
        Entry& entry = run_.entries[entryIndex_];
        entry.size = done_;
        entry.crc = static_cast<std::uint32_t>(crc_);
    }

    // Can be called twice, by close and then by the destructor, because fd_ is set back to -1.
    void closeFile() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Only the reading counters are filled; bytesWritten and bytesVerified stay 0.
    OverallProgress overall() const {
        OverallProgress statistic;
        statistic.bytesTotal = run_.bytesTotal;
        statistic.bytesRead = run_.bytesRead;
        statistic.fileCount = run_.fileCount;
        statistic.percentDone =
            run_.bytesTotal > 0 ? static_cast<int>(run_.bytesRead * 100 / run_.bytesTotal) : 0;
        return statistic;
    }

    // Records the failure as ReadFile with the system's error text, and also sets the libzip error
    // so that zip_close fails.
    zip_int64_t fail(int zipCode, int systemErrno, const QString& what) {
        if (!run_.sourceFailure)
            run_.sourceFailure.emplace(ArchiveErrorKind::ReadFile, path_,
                                       what + QStringLiteral(" (") +
                                           QString::fromLocal8Bit(strerror(systemErrno)) +
                                           QLatin1Char(')'));
        zip_error_set(&error_, zipCode, systemErrno);
        return -1;
    }

    // Also makes cancelRequested answer 1, so libzip can stop between sources.
    zip_int64_t cancel() {
        run_.cancelled = true;
        zip_error_set(&error_, ZIP_ER_CANCELLED, 0);
        return -1;
    }

    WriteRun& run_;
    QString path_;
    int entryIndex_;
    std::int64_t size_;
    time_t modified_;
    zip_error_t error_;
    int fd_ = -1;
    std::int64_t done_ = 0;
    uLong crc_ = 0;
};

// libzip polls this while zip_close writes. Any non-zero answer stops the close.
int cancelRequested(zip_t*, void* state) {
    return static_cast<WriteRun*>(state)->cancelled ? 1 : 0;
}

// Unix permissions in the entry's external attributes, so that unzip extracts plain files.
constexpr zip_uint32_t RegularFileAttributes = (S_IFREG | 0644) << 16;

// The entry is appended with the size QFileInfo reports and CRC 0 before libzip reads anything. A
// file missing at this point counts as 0 bytes, and its open fails later during zip_close.
void addFile(zip_t* archive, WriteRun& run, const SourceFile& file, Compression compression,
             const QString& archivePath) {
    const QFileInfo info(file.path);
    const int index = static_cast<int>(run.entries.size());
    run.entries.append(Entry{file.entryName, info.size(), 0});
    run.bytesTotal += info.size();
    auto* state =
        new FileSource(run, file.path, index, info.size(), info.lastModified().toSecsSinceEpoch());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&FileSource::callback, state, &error);
    // Here libzip has not taken state, so it is deleted by hand.
    if (!source) {
        delete state;
        detail::raiseZipError(&error, archivePath, true);
    }
    zip_error_fini(&error);
    const QByteArray name = file.entryName.toUtf8();
    const zip_int64_t entry = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (entry < 0) {
        // Freeing the source sends ZIP_SOURCE_FREE, and that deletes state.
        zip_source_free(source);
        detail::raiseZipError(zip_get_error(archive), archivePath, true);
    }
    const auto entryIndex = static_cast<zip_uint64_t>(entry);
    // Compression maps as follows: None stores at level 0, Quick deflates at level 1 and Maximum
    // deflates at level 9.
    const bool stored = compression == Compression::None;
    const zip_uint32_t level = compression == Compression::Maximum ? 9 : 1;
    if (zip_set_file_compression(archive, entryIndex, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : level) < 0 ||
        zip_file_set_external_attributes(archive, entryIndex, 0, ZIP_OPSYS_UNIX,
                                         RegularFileAttributes) < 0)
        detail::raiseZipError(zip_get_error(archive), archivePath, true);
}

} // namespace

using detail::raiseZipError;

// The returned entries carry the sizes and CRCs of the bytes actually read, ready for
// verifyArchive.
QList<Entry> writeArchive(const QString& path, const QList<SourceFile>& files,
                          Compression compression, const QString& comment,
                          const Callbacks& callbacks) {
    int errorCode = 0;
    // ZIP_TRUNCATE drops any entries of an archive already at path.
    zip_t* archive =
        zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const ArchiveError failure(ArchiveErrorKind::CreateArchive, path,
                                   QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        throw failure;
    }
    // Every file is added (and counted in bytesTotal) before zip_close reads the first one.
    WriteRun run(callbacks);
    // Every throw inside the try, libzip's included, discards the open archive before the
    // exception moves on.
    try {
        const QByteArray commentText = comment.toUtf8();
        if (zip_set_archive_comment(archive, commentText.constData(),
                                    static_cast<zip_uint16_t>(commentText.size())) < 0)
            raiseZipError(zip_get_error(archive), path, true);
        for (const SourceFile& file : files)
            addFile(archive, run, file, compression, path);
        // Registered only after every source exists. run is passed as the state, and no function
        // is given to free it.
        zip_register_cancel_callback_with_state(archive, &cancelRequested, nullptr, &run);
        // On success zip_close frees the archive, so the catch must not touch it afterwards.
        if (zip_close(archive) == 0)
            return run.entries;
        // A cancel and a read failure both make libzip fail with its own error. They are checked
        // first so the real cause is reported.
        if (run.cancelled)
            throw ArchiveError(ArchiveErrorKind::Cancelled, path, QString());
        if (run.sourceFailure)
            throw *run.sourceFailure;
        // After a failed zip_close the archive is still open, and the catch discards it.
        raiseZipError(zip_get_error(archive), path, true);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
}

} // namespace pavilo::archive
