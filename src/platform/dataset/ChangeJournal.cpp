#include "platform/dataset/ChangeJournal.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dataset/JournalUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pavilo::data {
namespace {

constexpr char kMagic[] = "PAVILO JOURNAL 1"; // 16 bytes without the terminator
constexpr qsizetype kMagicSize = sizeof kMagic - 1;
constexpr qsizetype kHeaderSize = kMagicSize + 8 + 8;
constexpr qsizetype kEntryHeadSize = 4 + 8;

[[noreturn]] void fail(const QString& journal, const QString& what) {
    throw DataPacketError(QStringLiteral("Cannot use journal \"%1\": %2").arg(journal, what));
}

template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

template <typename T> T take(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<T>(in.constData() + at);
}

using journal_disk::lastError;
using journal_disk::syncFolderOf;
using journal_disk::writeAll;

// Closes a descriptor when the scope ends (and with it the lock it holds).
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A stored row's values against an entry's (a stored row's, or values as a list).
template <typename Values>
bool sameValues(const RowValues& a, const Values& b, const FieldDefs& fields) {
    for (int c = 0; c < fields.count(); ++c) {
        const auto slot = static_cast<size_t>(c);
        const QVariant x = slot < a.size() ? a[slot].toVariant() : QVariant();
        const QVariant y = slot < b.size() ? QVariant(b[slot]) : QVariant();
        if (x.isNull() != y.isNull())
            return false;
        if (!x.isNull() && !values::equal(x, y, fields[c].dataType))
            return false;
    }
    return true;
}

// Applies one entry (the changes of one merge) to the rows read from the file.
void applyEntry(const QByteArray& payload, int number, const QString& journal, DataPacket& rows) {
    const QString source = QStringLiteral("%1, entry %2").arg(journal, QString::number(number));
    DataPacket entry = parseDataPacket(payload, source);
    bool fits = entry.fields.count() == rows.fields.count();
    for (int c = 0; fits && c < rows.fields.count(); ++c) {
        fits = entry.fields[c].name == rows.fields[c].name &&
               entry.fields[c].dataType == rows.fields[c].dataType;
    }
    if (!fits)
        fail(journal, QStringLiteral("entry %1 does not have the fields of the file").arg(number));
    const auto find = [&](const auto& values) {
        const auto it =
            std::find_if(rows.rows.begin(), rows.rows.end(), [&](const DataRowPtr& row) {
                return sameValues(row->values, values, rows.fields);
            });
        if (it == rows.rows.end())
            fail(journal,
                 QStringLiteral("entry %1 changes a row that is not in the file").arg(number));
        return it;
    };
    for (DataRowPtr& change : entry.rows) {
        switch (change->status) {
        case RowStatus::Inserted:
            change->status = RowStatus::Unmodified;
            change->changeSeq = 0;
            rows.rows.push_back(std::move(change));
            break;
        case RowStatus::Modified:
            (*find(change->original.values()))->values = change->values.take();
            break;
        default:
            fail(journal, QStringLiteral("entry %1 holds a row without a change").arg(number));
        }
    }
    for (const DataRowPtr& gone : entry.deleted)
        rows.rows.erase(find(gone->values));
}

} // namespace

namespace {

// The journal's hash, fed piece by piece: 64-bit multiply-xorshift over 8-byte words, finished
// with the murmur mix. Every piece but the last holds whole words.
class StateHash {
public:
    explicit StateHash(quint64 size) : h_(0x9E3779B97F4A7C15ULL ^ size) {}
    void addWords(const char* p, qsizetype words) {
        for (; words > 0; p += 8, --words) {
            quint64 word = 0;
            std::memcpy(&word, p, 8);
            h_ = (h_ ^ word) * kMultiplier;
            h_ ^= h_ >> 29;
        }
    }
    quint64 finish(const char* tail, qsizetype left) {
        if (left > 0) {
            quint64 word = 0;
            std::memcpy(&word, tail, static_cast<size_t>(left));
            h_ = (h_ ^ word) * kMultiplier;
        }
        h_ ^= h_ >> 33;
        h_ *= 0xc4ceb9fe1a85ec53ULL;
        h_ ^= h_ >> 33;
        return h_;
    }

private:
    static constexpr quint64 kMultiplier = 0xff51afd7ed558ccdULL;
    quint64 h_;
};

} // namespace

quint64 ChangeJournal::hash(QByteArrayView bytes) {
    StateHash h(static_cast<quint64>(bytes.size()));
    const qsizetype words = bytes.size() / 8;
    h.addWords(bytes.data(), words);
    return h.finish(bytes.data() + words * 8, bytes.size() - words * 8);
}

ChangeJournal::FileState ChangeJournal::stateOf(QByteArrayView fileBytes) {
    return FileState{static_cast<quint64>(fileBytes.size()), hash(fileBytes)};
}

std::optional<ChangeJournal::FileState> ChangeJournal::stateOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 size = file.size();
    StateHash h(static_cast<quint64>(size));
    constexpr qsizetype piece = qsizetype(1) << 20; // whole words
    QByteArray buffer(piece, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        qsizetype filled = 0;
        while (filled < piece) {
            const qint64 got = file.read(buffer.data() + filled, piece - filled);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            filled += got;
        }
        total += filled;
        if (filled < piece) {
            if (total != size)
                return std::nullopt; // changed while it was read
            const qsizetype words = filled / 8;
            h.addWords(buffer.constData(), words);
            return FileState{static_cast<quint64>(size),
                             h.finish(buffer.constData() + words * 8, filled - words * 8)};
        }
        h.addWords(buffer.constData(), piece / 8);
    }
}

ChangeJournal::ChangeJournal(QString dataFile)
    : dataFile_(std::move(dataFile)), path_(pathFor(dataFile_)) {}

ChangeJournal::~ChangeJournal() {
    if (fd_ >= 0)
        ::close(fd_);
}

void ChangeJournal::beginsOn(QByteArrayView fileBytes) {
    base_ = stateOf(fileBytes);
}

void ChangeJournal::begin() {
    if (!base_)
        base_ = stateOfFile(dataFile_).value_or(stateOf(QByteArrayView()));
    QByteArray header(kMagic, kMagicSize);
    put<quint64>(header, base_->size);
    put<quint64>(header, base_->hash);
    // Made whole and locked under a name of its own, then put in place: whoever finds the
    // journal finds it complete and locked.
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray fresh = target + ".new";
    Descriptor made{::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (made.fd < 0)
        fail(path_, lastError());
    if (::flock(made.fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(made.fd, header) ||
        !journal_disk::flush(made.fd) || ::rename(fresh.constData(), target.constData()) != 0) {
        const QString reason = lastError();
        ::unlink(fresh.constData());
        fail(path_, reason);
    }
    syncFolderOf(path_);
    fd_ = made.fd;
    made.fd = -1;
}

void ChangeJournal::append(const QByteArray& packet) {
    // Inside a unit the entry counts only with the unit's commit, which flushes it.
    const bool inUnit = JournalUnit::isOpen();
    if (inUnit)
        JournalUnit::entering(path_);
    if (torn_)
        fail(path_, QStringLiteral("an earlier entry could not be taken back"));
    if (fd_ < 0)
        begin();
    const QByteArray payload = inUnit ? JournalUnit::entryMark() + packet : packet;
    QByteArray entry;
    entry.reserve(kEntryHeadSize + payload.size());
    put<quint32>(entry, static_cast<quint32>(payload.size()));
    put<quint64>(entry, hash(payload));
    entry.append(payload);
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0)
        fail(path_, lastError());
    if (!writeAll(fd_, entry) || (!inUnit && !journal_disk::flush(fd_))) {
        // An entry that failed is not part of the journal: cut it off, so that a torn one
        // never stands before the entries that follow.
        const QString reason = lastError();
        cutBackTo(start);
        fail(path_, reason);
    }
    if (inUnit)
        JournalUnit::written(fd_, path_, start);
}

void ChangeJournal::cutBackTo(qint64 size) {
    if (journal_disk::cutBack(fd_, size))
        return;
    // The torn end stays until the file is written whole: the journal takes no more entries,
    // and the data file's next write (at close) replaces both.
    torn_ = true;
}

void ChangeJournal::discard() {
    base_.reset(); // the file was written anew
    if (fd_ < 0 && !QFileInfo::exists(path_))
        return;
    syncFolderOf(dataFile_); // the file's new content first, then the journal goes
    QFile::remove(path_);    // while still locked
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    torn_ = false;
}

ChangeJournal::Replay ChangeJournal::replay(const QString& dataFile, const QByteArray& fileBytes,
                                            DataPacket& packet) {
    Replay result;
    const QString path = pathFor(dataFile);
    const Descriptor held{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (held.fd < 0) {
        if (errno == ENOENT)
            return result;
        fail(path, lastError());
    }
    // Locked: the journal of a dataset that is open on the file now; the file is read as
    // it is, and the journal stays with its writer.
    if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
        return result;
    QFile file;
    if (!file.open(held.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        fail(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    file.close();

    const QByteArrayView magic(kMagic, kMagicSize);
    const auto removeJournal = [&] {
        syncFolderOf(dataFile);
        QFile::remove(path);
    };
    if (bytes.size() < kHeaderSize) {
        if (!magic.startsWith(QByteArrayView(bytes).first(std::min(bytes.size(), kMagicSize))))
            fail(path, QStringLiteral("the file is not a journal"));
        result.notes << QStringLiteral("Journal \"%1\" was cut short before its first entry; "
                                       "removed")
                            .arg(path);
        removeJournal();
        return result;
    }
    if (!bytes.startsWith(magic))
        fail(path, QStringLiteral("the file is not a journal"));
    if (take<quint64>(bytes, kMagicSize) != static_cast<quint64>(fileBytes.size()) ||
        take<quint64>(bytes, kMagicSize + 8) != hash(fileBytes)) {
        result.notes << QStringLiteral("Journal \"%1\" was begun before \"%2\" was last written; "
                                       "its changes are in the file; removed")
                            .arg(path, dataFile);
        removeJournal();
        return result;
    }

    qsizetype at = kHeaderSize;
    int number = 0;
    int applied = 0;
    int unfinished = 0;
    std::optional<QSet<quint64>> committed; // read at the first entry of a unit
    while (at < bytes.size()) {
        const qsizetype left = bytes.size() - at;
        const qsizetype length =
            left >= kEntryHeadSize ? static_cast<qsizetype>(take<quint32>(bytes, at)) : -1;
        const bool whole = length >= 0 && length <= left - kEntryHeadSize;
        QByteArray payload = whole ? bytes.mid(at + kEntryHeadSize, length) : QByteArray();
        if (!whole || take<quint64>(bytes, at + 4) != hash(payload)) {
            if (whole && at + kEntryHeadSize + length < bytes.size())
                fail(path, QStringLiteral("entry %1 is damaged").arg(number + 1));
            result.notes << QStringLiteral("Journal \"%1\": the last entry was cut short (%2 "
                                           "bytes); dropped")
                                .arg(path, QString::number(left));
            break;
        }
        ++number;
        at += kEntryHeadSize + length;
        // An entry of a unit whose commit never reached the disk: the write it belongs to
        // did not finish, so none of its tables takes any of it.
        if (const std::optional<quint64> unit = JournalUnit::takeMark(payload)) {
            if (!committed)
                committed = JournalUnit::committedUnits(path);
            if (!committed->contains(*unit)) {
                ++unfinished;
                continue;
            }
        }
        applyEntry(payload, number, path, packet);
        ++applied;
    }
    if (unfinished > 0) {
        result.notes << QStringLiteral("Journal \"%1\": %2 entries of a write that did not "
                                       "finish; dropped")
                            .arg(path, QString::number(unfinished));
    }
    result.changes = applied;
    if (applied > 0) {
        std::vector<const DataRow*> rows;
        rows.reserve(packet.rows.size());
        for (const DataRowPtr& row : packet.rows)
            rows.push_back(row.get());
        std::vector<const DataRow*> deleted;
        for (const DataRowPtr& row : packet.deleted)
            deleted.push_back(row.get());
        writeDataPacketFile(dataFile, packet.fields, rows, deleted);
        result.wrote = true;
    }
    removeJournal();
    result.notes << QStringLiteral("Journal \"%1\": %2 entries applied to \"%3\"; the file is "
                                   "written whole and the journal removed")
                        .arg(path, QString::number(applied), dataFile);
    return result;
}

} // namespace pavilo::data
