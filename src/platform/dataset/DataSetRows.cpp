// DataSet: the stored rows, as the derived classes fill, take and restore them.
#include "platform/dataset/DataSet.h"

#include <algorithm>
#include <atomic>

namespace pavilo::data {

// A process-wide counter that every dataset shares, incremented atomically so ids stay distinct
// across threads. The pre-increment makes the first id 1, so 0 is never given to a row, and
// removeRows and showRowsKeeping use 0 to mean "no row to keep".
quint64 DataSet::nextRowId() {
    static std::atomic<quint64> last{0};
    return ++last;
}

void DataSet::setColumns(const FieldDefs& columns) {
    columns_ = columns;
}

DataRow& DataSet::addLoadedRow(std::vector<QVariant> values) {
    return addLoadedRow(newDataRow(std::move(values)));
}

// Each loaded row gets a fresh id, even if it had one before. invalidateOrder then drops the sort,
// the kept orders and the unique indexes, because all of them describe the old set of rows.
DataRow& DataSet::addLoadedRow(DataRowPtr row) {
    row->id = nextRowId();
    rows_.push_back(std::move(row));
    invalidateOrder();
    return *rows_.back();
}

void DataSet::addLoadedRows(std::vector<DataRowPtr>&& rows) {
    // Ids are given before the move, while the rows are still reachable through the argument.
    for (DataRowPtr& row : rows)
        row->id = nextRowId();
    // An empty store takes the whole vector by move. Otherwise the rows are moved one by one onto
    // the end, which leaves the argument holding moved-from pointers.
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    invalidateOrder();
}

// Installs a RowStore given up by handOverRows, together with its kept orders and indexes. Neither
// the order nor the ids are reset, so the rows arrive with their sorting already done.
void DataSet::takeOverRows(RowStore&& store) {
    rows_ = std::move(store.rows);
    keptOrders_ = std::move(store.orders);
    uniqueIndexes_ = std::move(store.uniqueIndexes);
    unrepeatedKeys_ = std::move(store.unrepeatedKeys);
    rowsTakenOver_ = true;
}

// Empties this dataset into a RowStore that takeOverRows can install elsewhere. After the moves,
// each member is cleared so this dataset is left in a known empty state, and cursor -1 means there
// is no current row.
RowStore DataSet::handOverRows() {
    // The active order goes with the others, so that the next dataset need not sort.
    if (orderValid_ && orderExact_ && !activeKey_.isEmpty())
        keptOrders_.keep(activeKey_, std::move(order_));
    RowStore store{std::move(rows_), std::move(keptOrders_), std::move(uniqueIndexes_),
                   std::move(unrepeatedKeys_)};
    rows_.clear();
    order_.clear();
    orderValid_ = false;
    view_.clear();
    keptOrders_.clear();
    uniqueIndexes_.clear();
    unrepeatedKeys_.clear();
    cursor_ = -1;
    return store;
}

// The caller gets every stored row. The view, the orders and the cursor are reset, and bof and eof
// are both set, as they are for an empty view.
std::vector<DataRowPtr> DataSet::takeAllRows() {
    std::vector<DataRowPtr> taken = std::move(rows_);
    rows_.clear();
    order_.clear();
    view_.clear();
    invalidateOrder();
    cursor_ = -1;
    bof_ = eof_ = true;
    return taken;
}

// The row keeps its existing id. Its values are sized to one slot per stored column plus one per
// calculated field, so that every field's slot is present.
void DataSet::restoreRow(DataRowPtr row) {
    row->values.resize(static_cast<size_t>(columns_.count() + calcCount_));
    rows_.push_back(std::move(row));
    invalidateOrder();
}

// Every structure derived from the set of rows is dropped together. manyRowsChanged is then told
// that many rows changed at once.
void DataSet::invalidateOrder() {
    orderValid_ = false;
    keptOrders_.clear();
    uniqueIndexes_.clear();
    unrepeatedKeys_.clear();
    manyRowsChanged();
}

// The row is matched by address; a row this dataset does not hold leaves everything unchanged. It
// is taken out of order_, the kept orders and the unique indexes one by one, so the sort survives
// without a full rebuild.
void DataSet::removeRow(DataRow& row) {
    auto it = std::find_if(rows_.begin(), rows_.end(),
                           [&row](const DataRowPtr& p) { return p.get() == &row; });
    if (it == rows_.end())
        return;
    order_.erase(std::remove(order_.begin(), order_.end(), &row), order_.end());
    keptOrders_.rowRemoved(row);
    uniqueIndexes_.rowRemoved(row);
    const auto v = std::find(view_.begin(), view_.end(), &row);
    if (v != view_.end()) {
        const int pos = static_cast<int>(v - view_.begin());
        view_.erase(v);
        // The cursor stays on the same row, or moves to the next one. Example: with 5 rows shown
        // and the cursor at 3, removing position 1 gives cursor 2, and removing position 3 leaves
        // the cursor at 3, which is now the following row. Removing the last row with the cursor
        // at 4 gives 3.
        if (cursor_ > pos || cursor_ >= static_cast<int>(view_.size()))
            --cursor_;
        if (view_.empty())
            cursor_ = -1;
    }
    // The row is erased last, after every pointer to it has been taken out of the other lists.
    rows_.erase(it);
}

void DataSet::removeRows(const std::function<bool(const DataRow&)>& drops) {
    // The row to stay current, found while the rows shown are all still there.
    quint64 keepId = 0;
    if (cursor_ >= 0 && cursor_ < static_cast<int>(view_.size())) {
        // The search looks forward from the cursor first, then backward. Example: with A B C D
        // shown and the cursor on B, dropping B and C keeps D; dropping B, C and D keeps A;
        // dropping all four leaves keepId at 0.
        for (size_t i = static_cast<size_t>(cursor_); i < view_.size() && keepId == 0; ++i) {
            if (!drops(*view_[i]))
                keepId = view_[i]->id;
        }
        for (size_t i = static_cast<size_t>(cursor_); i > 0 && keepId == 0; --i) {
            if (!drops(*view_[i - 1]))
                keepId = view_[i - 1]->id;
        }
    }
    eraseRowsIf(rows_, drops);
    showRowsAfresh(keepId);
}

// Clearing the cursor first makes showRowsKeeping see an old cursor of -1. So when no kept id is
// found, the clamp picks the first row.
void DataSet::showRowsAfresh(quint64 keepId) {
    view_.clear();
    order_.clear();
    invalidateOrder();
    cursor_ = -1;
    showRowsKeeping(keepId, true);
}

// keepCurrent false passes id 0, so the first row becomes current and bof is set.
void DataSet::invalidateView(bool keepCurrent) {
    if (!active())
        return;
    const DataRow* keep = keepCurrent ? currentRow() : nullptr;
    showRowsKeeping(keep ? keep->id : 0, keepCurrent);
}

// The current row is found again by id after the rebuild. Failing that, the old position is
// clamped to the new view: an old cursor of 7 over 5 shown rows becomes 4.
void DataSet::showRowsKeeping(quint64 keepId, bool keepCurrent) {
    const int oldCursor = cursor_;
    rebuildView();
    cursor_ = -1;
    if (keepId) {
        for (size_t i = 0; i < view_.size(); ++i) {
            if (view_[i]->id == keepId) {
                cursor_ = static_cast<int>(i);
                break;
            }
        }
    }
    if (cursor_ < 0 && !view_.empty())
        cursor_ = keepCurrent ? std::clamp(oldCursor, 0, static_cast<int>(view_.size()) - 1) : 0;
    bof_ = view_.empty() || !keepCurrent;
    eof_ = view_.empty();
}

// Resets bof and eof from the view's emptiness alone, without rebuilding the view or moving the
// cursor.
void DataSet::keepView() {
    if (!active())
        return;
    bof_ = view_.empty();
    eof_ = view_.empty();
}

void DataSet::notifyDataSetChanged() {
    notify(DataEvent::DataSetChange);
}

} // namespace pavilo::data
