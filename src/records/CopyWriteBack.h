#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"

#include <functional>

// How an editing copy is written back to the owner's rows of its table: how a copy row fills
// a new table row, and what the trace says of each row on the way.
struct CopyWriteBack {
    // Fills the table's new row from the copy's current row, the `index`-th from 0.
    std::function<void(int index)> writeRow;
    // Said of each of the owner's stored rows, from the last, the table standing on it.
    std::function<void()> traceStored;
    // Said of each copy row once it is written, the copy standing on it.
    std::function<void()> traceWritten;
    bool append = false; // new rows after the last; else before the current row
};

// Makes the rows that `table` shows (one owner's, by its master link) hold exactly what the
// copy's rows write (none when the copy is not open) by deleting them (from the last) and
// inserting one row per copy row in the copy's order, each change applied at once by the
// table's own after-delete and after-post steps. On rows read from a file, a stored row that
// already holds what a copy row writes stays as it is instead, so that a post that changed
// none of them writes nothing; the trace names every row as the whole rewrite would. A row
// refused on its way in is not left half inserted. The copy ends on its first row.
void WriteCopyBack(pavilo::data::ClientDataSet& table, pavilo::data::MemTable* copy,
                   const CopyWriteBack& how);
