#pragma once

#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/DataPacketKeys.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/RowStore.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where a data-packet file's table lives while the program runs. The file is the table's
// durable form; its rows, once read and checked, live here between the openings of the
// datasets that show them. A client dataset opened on the file borrows the table (its rows
// and what is kept for them: the sorted orders and unique-index orders, the keys no two rows
// repeat) by taking ownership of them, and gives it back when it closes, after it wrote
// its changes into the file: nothing is read, parsed, checked or sorted again, and no row is
// copied either way.
//
// How it stays what the file stores. The program is the only writer of its data folder while
// it runs, and every change of a borrowed table reaches the file (each merge in the journal
// beside it, the whole table when the dataset closes), so the table here is the file's
// content as long as the file is the one it was read from or last written to. A table is
// therefore given back only when it is exactly what the file stores (no pending change, no
// change left unwritten), with the file's identity as the system tells it then (device,
// inode, size, modification and status-change times in nanoseconds); and it is lent only
// while the file still has that identity and no journal lies beside it. Anything else that
// wrote the file meanwhile (a restore exchanging the data folder, a copy by hand, a second
// dataset that read the file itself and wrote it), or a journal to be replayed, makes the
// next opening drop the table and read the file again. A borrower that fails to open, or that
// closes holding anything but what is stored (a write that failed, a change not written, a
// file name changed), gives nothing back: the table is dropped.
//
// One dataset borrows a table at a time; another dataset opened on the same file meanwhile
// reads the file itself, as if there were no home, and its rows are never kept. Everything
// runs on the program's one thread.
namespace pavilo::data {

// A file as the system identifies it: another file under the same name, or the same file
// written, changed or replaced since, has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file's identity taken at one moment. The system stamps a change with the time of its clock
// tick (a few milliseconds), so a change within the tick in which the stamp was taken, by a
// writer that rewrites the file in place at the same size, would leave the identity as it is:
// such a stamp is racy, and the content is compared before it is trusted.
struct FileStamp {
    FileIdentity file;
    bool racy = false;

    // Nothing when the file cannot be looked at.
    static std::optional<FileStamp> of(const QString& path);
    // Of a file this program has just written whole: its modification time is set to the
    // present moment to the nanosecond, which no later write's tick-stamped time repeats, so
    // the stamp is not racy (on a filesystem that keeps nanoseconds).
    static std::optional<FileStamp> ofWritten(const QString& path);
};

// A table of a file as it lives between its openings.
struct ResidentTable {
    FieldDefs columns;
    RowStore store;
    PacketKeys checkedKeys; // the keys every row was checked to hold
    FileStamp file;         // of the file when the rows were read from it or written to it
    std::optional<ChangeJournal::FileState> journalBase; // the file's content; a new journal
                                                         // begins on it
};

class ResidentTables {
public:
    // The name a file's table is kept under: its path with links resolved.
    static QString homeOf(const QString& filePath);

    struct Loan {
        std::optional<ResidentTable> table; // lent: the file's table as it is stored
        bool keeper = false; // the borrower reads the file and gives the rows back (or drops)
    };
    // Lends the table of `home` to `borrower` when one lives there and the file is still what
    // it was read from or written to (its identity, and after a racy stamp its content), with
    // no journal beside it; a table that is not goes.
    // When nothing is lent and no other dataset holds the table, the borrower becomes its
    // keeper: it reads the file, and its close gives the rows back or gives the table up.
    static Loan lend(const QString& home, const void* borrower);
    // The keeper's table comes home; it must be exactly what the file stores.
    static void giveBack(const QString& home, const void* keeper, ResidentTable&& table);
    // The keeper keeps nothing: the table is dropped.
    static void giveUp(const QString& home, const void* keeper);
    // Drops every table living here (their files were replaced); one lent now is dropped when
    // it comes back.
    static void forgetAll();
    // The files whose tables live here now (lent ones not counted).
    static QStringList homesHeld();
};

} // namespace pavilo::data
