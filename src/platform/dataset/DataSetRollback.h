#pragma once

#include "platform/dataset/DataRow.h"

#include <QVariant>
#include <cstddef>
#include <span>
#include <vector>

// A write that changes several client datasets in memory can be taken back whole: while a
// rollback is open, each client dataset notes, before its first change, its change-log
// counters and current row; then where a row is added or taken out, and what each row held
// before it first changes or goes. restore() undoes those changes in reverse order, so every
// dataset the write changed is back as it was when the rollback began (rows in their order,
// change log, current row); keep() drops the notes.
//
// The notes cost a copy of each row the write changes and a word per row added or taken out;
// nothing is done per row the write leaves alone. A bulk step over a dataset's pending changes
// (cancelling them, emptying the dataset) notes the whole order of its rows instead.
//
// One rollback is open at a time in a process (the program's writes run on one thread, one
// after another). A dataset closed while it is open has written its file and is left alone.
namespace pavilo::data {

class ClientDataSet;

class DataSetRollback {
public:
    // Opens the rollback; false (and nothing changes) when one is open: it holds this write.
    static bool begin();
    static bool isOpen();
    // The write went through: the notes go.
    static void keep();
    // The write failed: every dataset it changed goes back as it was at begin(); the
    // rollback closes.
    static void restore();

    // ---- for ClientDataSet (nothing happens while no rollback is open) ------------------
    // Before a change of the dataset; the current row then is the one it comes back to (the
    // writer notes its tables right after begin(), before it moves in them).
    static void changing(ClientDataSet& dataSet);
    // A row was added (posted).
    static void rowAdded(ClientDataSet& dataSet, const DataRow& row);
    // A row was taken out of the dataset's rows from a place (0-based); it has not changed yet.
    static void rowLeaving(ClientDataSet& dataSet, const DataRow& row, std::size_t place);
    // Before a row changes or goes: what it holds now.
    static void rowChanging(ClientDataSet& dataSet, const DataRow& row);
    // A posted change of a row, with the values it held before the post.
    static void rowChanging(ClientDataSet& dataSet, const DataRow& row,
                            std::span<const QVariant> valuesBefore);
    static void rowsChanging(ClientDataSet& dataSet, const std::vector<DataRow*>& rows);
    // Before a step that moves or drops many rows at once (cancelling pending changes,
    // emptying the dataset): the order of the rows is noted whole.
    static void reordering(ClientDataSet& dataSet);
    // The dataset closes or goes: its notes go.
    static void closing(const ClientDataSet& dataSet);
};

} // namespace pavilo::data
