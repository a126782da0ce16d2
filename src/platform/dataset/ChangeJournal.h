#pragma once

#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The journal beside a briefcase file ("<file>.journal"): the changes merged into the
// dataset since the file was last written, each flushed to the disk before the merge returns,
// so that a crash loses no posted change although the file itself is written only at close.
//
// Layout: a header of the magic text, the size and a hash of the file as it was when the
// journal began; then one entry per merge: its length and checksum, and the merged changes as
// a data packet (RowState 4 inserted, 1 and 8 the original and new values of a modified row,
// 2 a deleted row). Integers are little-endian. A row is found again by its values: equal
// rows cannot be told apart in the file, so any of them serves.
//
// An entry written inside a JournalUnit carries the unit's mark and counts only when the
// unit's commit record is on disk: replay drops the entries of a unit that never committed.
//
// The dataset that writes a journal holds a lock on it; a second dataset opened on the same
// file meanwhile leaves a locked journal alone and reads the file as it is.
namespace pavilo::data {

class ChangeJournal {
public:
    static QString pathFor(const QString& dataFile) {
        return dataFile + QStringLiteral(".journal");
    }

    explicit ChangeJournal(QString dataFile);
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // What a journal's header holds of the file it was begun on.
    struct FileState {
        quint64 size = 0;
        quint64 hash = 0;
    };
    static FileState stateOf(QByteArrayView fileBytes);
    // The state of the file as it is on disk, read piece by piece (never whole into memory);
    // nothing when it cannot be read whole.
    static std::optional<FileState> stateOfFile(const QString& path);

    // The file's bytes as the dataset read them (or their state), so that the journal's first
    // append need not read the file again; until the next discard().
    void beginsOn(QByteArrayView fileBytes);
    void beginsOn(const FileState& state) { base_ = state; }
    // The file's state when known without reading it.
    const std::optional<FileState>& base() const { return base_; }
    // Appends one entry and flushes it to the disk (inside a unit, the unit's commit flushes
    // it); the first append after discard() begins the journal with the file's size and hash.
    // Raises DataPacketError naming the journal; an entry that failed leaves nothing behind.
    void append(const QByteArray& packet);
    // After the file was written whole: the journal goes.
    void discard();

    struct Replay {
        int changes = 0;    // changes applied to the rows
        QStringList notes;  // what the trace should say
        bool wrote = false; // the file was written again from the rows
    };
    // When a journal lies beside the file: applies it to the rows read from the file (`packet`,
    // read from `fileBytes`), writes the file and removes the journal. A journal begun on an
    // earlier state of the file (its changes are in the file already) is removed unused; a
    // damaged last entry (a write cut short) is dropped. Raises DataPacketError naming the
    // journal when it is not a journal or does not fit the file; then nothing is changed.
    static Replay replay(const QString& dataFile, const QByteArray& fileBytes, DataPacket& packet);

    // A 64-bit hash of bytes, to tell a file's state and a torn entry; not a security measure.
    static quint64 hash(QByteArrayView bytes);

private:
    void begin();
    // Takes a failed entry back off the end of the journal.
    void cutBackTo(qint64 size);

    QString dataFile_;
    QString path_;
    std::optional<FileState> base_; // the file's state when known without reading it
    int fd_ = -1;                   // open, and locked, from the first append to discard()
    bool torn_ = false;             // a failed entry could not be cut off
};

} // namespace pavilo::data
