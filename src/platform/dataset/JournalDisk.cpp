/*
 * Wraps the POSIX write, sync and truncate calls used by the journals. writeAll and flush call the
 * crash-test hook first; cutBack and syncFolderOf do not. Failures are reported as false with
 * errno left set, for lastError to describe.
 */
#include "platform/dataset/JournalDisk.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pavilo::data::journal_disk {
namespace {

// A function-local static, so the hook exists before its first use.
std::function<void()>& beforeDiskStep() {
    static std::function<void()> hook;
    return hook;
}

void announceStep() {
    if (beforeDiskStep())
        beforeDiskStep()();
}

} // namespace

void setBeforeDiskStep(std::function<void()> hook) {
    beforeDiskStep() = std::move(hook);
}

bool writeAll(int fd, const QByteArray& bytes) {
    announceStep();
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    // A write interrupted by a signal (EINTR) is retried; a write of zero bytes counts as a
    // failure so the loop cannot spin forever.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

bool flush(int fd) {
    announceStep();
    return ::fdatasync(fd) == 0;
}

// The file position moves to the new size even when the cut fails. Only a successful cut is
// synced, and the result of that sync is not checked.
bool cutBack(int fd, qint64 size) {
    const bool cut = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
    if (cut)
        ::fdatasync(fd);
    return cut;
}

// Failures to open or sync the folder are ignored.
void syncFolderOf(const QString& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// This must be called before any other call can overwrite errno.
QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace pavilo::data::journal_disk
