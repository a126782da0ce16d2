#pragma once

#include "platform/dataset/DataRow.h"
#include "platform/dataset/KeptOrders.h"
#include "platform/dataset/UniqueIndexes.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace pavilo::data {

// The rows of a dataset and what is kept for them, handed over whole: no row is touched.
struct RowStore {
    std::vector<DataRowPtr> rows;      // in the order they were added
    KeptOrders orders;                 // sorted orders of keys used before
    UniqueIndexes uniqueIndexes;       // orders of the unique indexes posts were checked by
    QList<QStringList> unrepeatedKeys; // keys no two rows repeat
};

} // namespace pavilo::data
