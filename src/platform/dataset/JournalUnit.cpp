#include "platform/dataset/JournalUnit.h"

#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/JournalDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QtEndian>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pavilo::data {
namespace {

constexpr char kLogMagic[] = "PAVILO COMMITS 1"; // 16 bytes without the terminator
constexpr qsizetype kLogMagicSize = sizeof kLogMagic - 1;
constexpr qsizetype kRecordSize = 16; // the unit's number and its hash
constexpr char kMarkText[] = "PAVILO UNIT ";
constexpr qsizetype kMarkTextSize = sizeof kMarkText - 1;
constexpr qsizetype kMarkSize = kMarkTextSize + 16 + 1; // hex number and a line end
constexpr char kCommitLogName[] = "journal.commits";

[[noreturn]] void fail(const QString& file, const QString& what) {
    throw DataPacketError(QStringLiteral("Cannot use journal \"%1\": %2").arg(file, what));
}

QByteArray littleEndian(quint64 value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

struct UnitJournal {
    int fd = -1;            // duplicated, flushed at commit
    qint64 firstEntry = -1; // where the unit's first entry in it begins
};

struct OpenUnit {
    quint64 number = 0;
    QMap<QString, UnitJournal> journals; // by path
    QStringList folders;                 // where commit records go
    ~OpenUnit() {
        for (const UnitJournal& journal : journals)
            ::close(journal.fd);
    }
};

std::optional<OpenUnit>& openUnit() {
    static std::optional<OpenUnit> unit;
    return unit;
}

// A commit record written, and the size its log had before it.
struct WrittenRecord {
    QString path;
    qint64 sizeBefore = 0;
};

WrittenRecord appendCommitRecord(const QString& folder, quint64 number) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kCommitLogName));
    const bool existed = QFileInfo::exists(path);
    const Descriptor log{::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666)};
    if (log.fd < 0 || ::flock(log.fd, LOCK_EX) != 0)
        fail(path, journal_disk::lastError());
    struct stat status {};
    if (::fstat(log.fd, &status) != 0)
        fail(path, journal_disk::lastError());
    QByteArray record;
    // A log cut short inside its magic holds no record yet: it begins again.
    if (status.st_size < kLogMagicSize) {
        if (status.st_size > 0 && ::ftruncate(log.fd, 0) != 0)
            fail(path, journal_disk::lastError());
        record.append(kLogMagic, kLogMagicSize);
    }
    const qint64 sizeBefore = status.st_size < kLogMagicSize ? 0 : status.st_size;
    const QByteArray numberBytes = littleEndian(number);
    record += numberBytes + littleEndian(ChangeJournal::hash(numberBytes));
    if (!journal_disk::writeAll(log.fd, record) || !journal_disk::flush(log.fd)) {
        // A record torn or not known on the disk must not vouch for the unit later.
        const QString reason = journal_disk::lastError();
        // Best effort: what is left of an uncommitted unit is dropped at replay anyway.
        journal_disk::cutBack(log.fd, sizeBefore);
        fail(path, reason);
    }
    if (!existed)
        journal_disk::syncFolderOf(path);
    return {path, sizeBefore};
}

// Takes a record back out of its log (a unit whose records could not all be written).
void removeCommitRecord(const WrittenRecord& record) {
    const Descriptor log{::open(QFile::encodeName(record.path).constData(), O_WRONLY | O_CLOEXEC)};
    if (log.fd >= 0 && ::flock(log.fd, LOCK_EX) == 0)
        journal_disk::cutBack(log.fd, record.sizeBefore);
}

// The unit's entries go from the journals: each is cut back to where the unit began in it.
void cutUnitEntries(const OpenUnit& unit) {
    for (const UnitJournal& journal : unit.journals) {
        if (journal.firstEntry >= 0) {
            journal_disk::cutBack(journal.fd, journal.firstEntry);
        }
    }
}

} // namespace

bool JournalUnit::begin() {
    if (openUnit())
        return false;
    openUnit().emplace();
    quint64 number = 0;
    while (number == 0)
        number = QRandomGenerator::system()->generate64();
    openUnit()->number = number;
    return true;
}

bool JournalUnit::isOpen() {
    return openUnit().has_value();
}

void JournalUnit::commit() {
    if (!openUnit())
        return;
    // Closed however the steps end.
    struct Closing {
        ~Closing() { openUnit().reset(); }
    } closing;
    const OpenUnit& unit = *openUnit();
    std::vector<WrittenRecord> records;
    try {
        // Every entry of the unit on disk first, then the record that makes them count.
        for (auto it = unit.journals.cbegin(); it != unit.journals.cend(); ++it) {
            if (!journal_disk::flush(it.value().fd))
                fail(it.key(), journal_disk::lastError());
        }
        for (const QString& folder : unit.folders)
            records.push_back(appendCommitRecord(folder, unit.number));
    } catch (...) {
        for (const WrittenRecord& record : records)
            removeCommitRecord(record);
        cutUnitEntries(unit);
        throw;
    }
}

void JournalUnit::discard() {
    if (!openUnit())
        return;
    cutUnitEntries(*openUnit());
    openUnit().reset();
}

QString JournalUnit::commitLogPath(const QString& journalPath) {
    return QFileInfo(journalPath).absoluteDir().filePath(QString::fromLatin1(kCommitLogName));
}

void JournalUnit::entering(const QString& journalPath) {
    if (!openUnit())
        return;
    const QString folder = QFileInfo(journalPath).absolutePath();
    if (openUnit()->folders.contains(folder))
        return;
    openUnit()->folders << folder;
    // No journal left in the folder: no record of the log is needed any more.
    const QStringList journals =
        QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files | QDir::Hidden);
    if (journals.isEmpty())
        QFile::remove(commitLogPath(journalPath));
}

QByteArray JournalUnit::entryMark() {
    if (!openUnit())
        return QByteArray();
    return QByteArray(kMarkText, kMarkTextSize) +
           QByteArray::number(openUnit()->number, 16).rightJustified(16, '0') + '\n';
}

void JournalUnit::written(int fd, const QString& journalPath, qint64 entryStart) {
    if (!openUnit() || openUnit()->journals.contains(journalPath))
        return;
    const int copy = ::dup(fd);
    if (copy < 0)
        fail(journalPath, journal_disk::lastError());
    openUnit()->journals.insert(journalPath, UnitJournal{copy, entryStart});
}

std::optional<quint64> JournalUnit::takeMark(QByteArray& payload) {
    if (payload.size() < kMarkSize || !payload.startsWith(kMarkText) ||
        payload.at(kMarkSize - 1) != '\n')
        return std::nullopt;
    bool ok = false;
    const quint64 number = payload.mid(kMarkTextSize, 16).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    payload.remove(0, kMarkSize);
    return number;
}

QSet<quint64> JournalUnit::committedUnits(const QString& journalPath) {
    QSet<quint64> units;
    const QString path = commitLogPath(journalPath);
    QFile log(path);
    if (!log.exists())
        return units;
    if (!log.open(QIODevice::ReadOnly))
        fail(path, log.errorString());
    const QByteArray bytes = log.readAll();
    if (bytes.size() < kLogMagicSize)
        return units; // cut short before its first record
    if (!bytes.startsWith(QByteArrayView(kLogMagic, kLogMagicSize)))
        fail(path, QStringLiteral("the file is not a commit log"));
    for (qsizetype at = kLogMagicSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const QByteArray numberBytes = bytes.mid(at, 8);
        if (qFromLittleEndian<quint64>(bytes.constData() + at + 8) !=
            ChangeJournal::hash(numberBytes)) {
            // Only the last record can be torn by a crash.
            if (at + kRecordSize < bytes.size())
                fail(path, QStringLiteral("commit record %1 is damaged")
                               .arg((at - kLogMagicSize) / kRecordSize + 1));
            break;
        }
        units.insert(qFromLittleEndian<quint64>(numberBytes.constData()));
    }
    return units;
}

} // namespace pavilo::data
