#include "platform/dataset/ResidentTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>

namespace pavilo::data {
namespace {

// A file's place in the home: its table when one lives there, or the dataset it is lent to.
struct Slot {
    std::optional<ResidentTable> table;
    const void* lentTo = nullptr;
    bool forgotten = false; // its file was replaced while the table was lent
};

// Made once and never destroyed: a dataset that closes while the program ends may still
// give its table back.
std::unordered_map<QString, Slot>& homeSlots() {
    static auto* const home = new std::unordered_map<QString, Slot>();
    return *home;
}

qint64 nanoseconds(const timespec& at) {
    return static_cast<qint64>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

qint64 now(clockid_t clock) {
    timespec at{};
    ::clock_gettime(clock, &at);
    return nanoseconds(at);
}

// Whether the table is still what its file stores: the file the rows were read from or last
// written to, and no journal beside it whose changes a reading would apply. A racy stamp is
// trusted once the file's content is found to be the table's; the stamp taken then is not
// racy when the file's tick has passed.
bool stillStored(const QString& home, ResidentTable& table) {
    std::optional<FileStamp> seen = FileStamp::of(home);
    if (!seen || !(seen->file == table.file.file))
        return false;
    struct stat journal {};
    if (::stat(QFile::encodeName(ChangeJournal::pathFor(home)).constData(), &journal) == 0 ||
        errno != ENOENT)
        return false;
    if (!table.file.racy)
        return true;
    const std::optional<ChangeJournal::FileState> content = ChangeJournal::stateOfFile(home);
    if (!content || !table.journalBase || content->size != table.journalBase->size ||
        content->hash != table.journalBase->hash)
        return false;
    const std::optional<FileStamp> after = FileStamp::of(home);
    if (!after || !(after->file == seen->file))
        return false;
    table.file = *after;
    return true;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat seen {};
    if (::stat(QFile::encodeName(path).constData(), &seen) != 0)
        return std::nullopt;
    const FileIdentity file{static_cast<quint64>(seen.st_dev), static_cast<quint64>(seen.st_ino),
                            static_cast<qint64>(seen.st_size), nanoseconds(seen.st_mtim),
                            nanoseconds(seen.st_ctim)};
    // The tick the system stamps changes by, and twice that for a clock read between ticks.
    timespec tick{};
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    const qint64 margin = 2 * std::max<qint64>(nanoseconds(tick), 1000000);
    const qint64 lastTick = now(CLOCK_REALTIME_COARSE) - margin;
    return FileStamp{file, file.modifiedNs >= lastTick || file.changedNs >= lastTick};
}

std::optional<FileStamp> FileStamp::ofWritten(const QString& path) {
    const qint64 at = now(CLOCK_REALTIME);
    const timespec times[2] = {{0, UTIME_OMIT}, {at / 1000000000, at % 1000000000}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return of(path);
    std::optional<FileStamp> stamp = of(path);
    // A filesystem that keeps coarser times leaves the stamp racy.
    if (stamp && stamp->file.modifiedNs == at)
        stamp->racy = false;
    return stamp;
}

QString ResidentTables::homeOf(const QString& filePath) {
    const QFileInfo file(filePath);
    const QString resolved = file.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : resolved;
}

ResidentTables::Loan ResidentTables::lend(const QString& home, const void* borrower) {
    Slot& slot = homeSlots()[home];
    if (slot.lentTo)
        return {}; // another dataset shows the table now: the borrower reads the file itself
    slot.lentTo = borrower;
    Loan loan;
    loan.keeper = true;
    if (slot.table && stillStored(home, *slot.table))
        loan.table = std::move(slot.table);
    slot.table.reset(); // a table the file no longer stores goes before the file is read
    return loan;
}

void ResidentTables::giveBack(const QString& home, const void* keeper, ResidentTable&& table) {
    const auto it = homeSlots().find(home);
    if (it == homeSlots().end() || it->second.lentTo != keeper)
        return;
    if (it->second.forgotten) {
        homeSlots().erase(it);
        return;
    }
    it->second.lentTo = nullptr;
    it->second.table = std::move(table);
}

void ResidentTables::giveUp(const QString& home, const void* keeper) {
    const auto it = homeSlots().find(home);
    if (it != homeSlots().end() && it->second.lentTo == keeper)
        homeSlots().erase(it);
}

void ResidentTables::forgetAll() {
    for (auto it = homeSlots().begin(); it != homeSlots().end();) {
        if (it->second.lentTo) {
            it->second.forgotten = true;
            ++it;
        } else {
            it = homeSlots().erase(it);
        }
    }
}

QStringList ResidentTables::homesHeld() {
    QStringList held;
    for (const auto& [home, slot] : homeSlots()) {
        if (slot.table)
            held << home;
    }
    return held;
}

} // namespace pavilo::data
