#pragma once

#include "platform/dataset/DataRow.h"

#include <QVariant>
#include <vector>

// A write that changes several client datasets in memory can be taken back whole: while a
// rollback is open, each client dataset notes, before its first change, the order of its rows
// (and of its deleted rows) and its change-log counters, and each row notes what it held
// before it first changes or goes. restore() puts every dataset the write changed back as it
// was when the rollback began (rows, change log, current row); keep() drops the notes.
//
// The notes cost a pass over the ids of a dataset's rows once per write and a copy of each row
// the write changes; nothing else on the road of a write that goes through.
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
    // Before a change of the dataset; a row just added (posted before the rollback began
    // noting the dataset) is not one of the rows it held.
    static void changing(ClientDataSet& dataSet, const DataRow* added = nullptr);
    // Before a row changes or goes: what it holds now.
    static void rowChanging(ClientDataSet& dataSet, const DataRow& row);
    // A posted change of a row, with the values it held before the post.
    static void rowChanging(ClientDataSet& dataSet, const DataRow& row,
                            const std::vector<QVariant>& valuesBefore);
    static void rowsChanging(ClientDataSet& dataSet, const std::vector<DataRow*>& rows);
    // The dataset closes or goes: its notes go.
    static void closing(const ClientDataSet& dataSet);
};

} // namespace pavilo::data
