#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The disk steps of the journals: whole writes, flushes and folder syncs, each preceded by
// a hook that a crash test sets to stop the process at a chosen step.
namespace pavilo::data::journal_disk {

// Writes every byte (retrying short writes); false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes);
// fdatasync; false with errno set on failure.
bool flush(int fd);
// Cuts a file back to a size, on the disk too, and puts the next write there; false (the
// bytes after the size stay) when the file cannot be cut.
bool cutBack(int fd, qint64 size);
// A rename or removal in a folder reaches the disk only with the folder itself.
void syncFolderOf(const QString& file);
// The system's text for errno.
QString lastError();

// Runs before every write and flush of a journal (empty: nothing). For crash tests only.
void setBeforeDiskStep(std::function<void()> hook);

} // namespace pavilo::data::journal_disk
