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

// Rows lie spread over the heap: a pass over many of them asks the processor for each row a
// few places ahead, instead of waiting on memory for every one.
inline void prefetchRowAhead(const std::vector<DataRowPtr>& rows, size_t at) {
    constexpr size_t Ahead = 8;
    if (at + Ahead < rows.size())
        __builtin_prefetch(rows[at + Ahead].get());
}

// Visits every row in turn.
template <typename Visit> void forEachRow(const std::vector<DataRowPtr>& rows, Visit visit) {
    for (size_t i = 0; i < rows.size(); ++i) {
        prefetchRowAhead(rows, i);
        visit(*rows[i]);
    }
}

// Removes (and frees) every row `goes` picks; the others keep their order.
template <typename Goes> void eraseRowsIf(std::vector<DataRowPtr>& rows, Goes goes) {
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        prefetchRowAhead(rows, i);
        if (goes(*rows[i]))
            rows[i].reset();
        else if (kept++ != i)
            rows[kept - 1] = std::move(rows[i]);
    }
    rows.resize(kept);
}

} // namespace pavilo::data
