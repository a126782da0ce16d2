#pragma once

#include <QVariant>
#include <memory>
#include <vector>

namespace pavilo::data {

// Where a row stands in the change log of a client dataset.
enum class RowStatus { Unmodified, Modified, Inserted, Deleted };

// One stored row: the values of the stored columns followed by those of the calculated
// fields. Rows are owned by their dataset and keep their address while they live.
struct DataRow {
    std::vector<QVariant> values;
    quint64 id = 0; // unique within the dataset; what a bookmark holds
    RowStatus status = RowStatus::Unmodified;
    std::vector<QVariant> original; // the values as read, for a modified or deleted row
    quint64 changeSeq = 0;          // order of the first pending change
};

using DataRowPtr = std::unique_ptr<DataRow>;

} // namespace pavilo::data
