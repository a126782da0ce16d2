#pragma once

#include "platform/dataset/Cell.h"

#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace pavilo::data {

// Where a row stands in the change log of a client dataset.
enum class RowStatus : std::uint8_t { Unmodified, Modified, Inserted, Deleted };

class RowBlock;

// The values of one row: the stored columns followed by those of the calculated fields, each in
// a Cell. They lie in the room made with their row (newDataRow, RowArena), so that a row is one
// piece of memory; only a row grown beyond that room (or made without any) keeps them apart.
class RowValues {
public:
    RowValues() = default;
    ~RowValues() { release(); }
    RowValues(const RowValues&) = delete;
    RowValues& operator=(const RowValues&) = delete;

    // The values of a list, each made a Cell (a text shares the list's memory).
    RowValues& operator=(const std::vector<QVariant>& values);
    RowValues& operator=(std::span<const QVariant> values);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Cell* data() { return data_; }
    const Cell* data() const { return data_; }
    Cell* begin() { return data_; }
    Cell* end() { return data_ + size_; }
    const Cell* begin() const { return data_; }
    const Cell* end() const { return data_ + size_; }
    Cell& operator[](std::size_t i) { return data_[i]; }
    const Cell& operator[](std::size_t i) const { return data_[i]; }
    // Raises std::out_of_range beyond the last value.
    const Cell& at(std::size_t i) const;
    const Cell& front() const { return data_[0]; }

    // Nulls added at the end, or the last values dropped.
    void resize(std::size_t size);
    // The values moved out into a list; the row keeps as many nulls.
    std::vector<QVariant> take();
    // A copy of the values as a list.
    std::vector<QVariant> toVector() const;

private:
    friend struct DataRow;

    // The room made with the row, empty.
    void useRoom(Cell* room, std::size_t capacity) {
        data_ = room;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    // Room for at least `capacity` values, the values kept.
    void grow(std::size_t capacity);
    void release();

    Cell* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ : 31 = 0;
    std::uint32_t ownRoom_ : 1 = 0; // data_ was made for the values alone
};

// The values of a modified row as they were read; a row without such values holds a pointer's
// worth of nothing.
class OriginalValues {
public:
    bool empty() const { return !values_ || values_->empty(); }
    std::size_t size() const { return values_ ? values_->size() : 0; }
    const QVariant& operator[](std::size_t i) const { return (*values_)[i]; }
    OriginalValues& operator=(std::vector<QVariant>&& values);
    void clear() { values_.reset(); }
    // The values moved out; none are left.
    std::vector<QVariant> take();
    const std::vector<QVariant>& values() const;
    operator std::span<const QVariant>() const { return values(); }

private:
    std::unique_ptr<std::vector<QVariant>> values_;
};

// One stored row. Rows are owned by their dataset and keep their address while they live.
struct DataRow {
    DataRow() = default;
    DataRow(const DataRow&) = delete;
    DataRow& operator=(const DataRow&) = delete;

    RowValues values;
    quint64 id = 0;          // unique within the process; what a bookmark holds
    quint64 changeSeq = 0;   // order of the first pending change
    OriginalValues original; // the values as read, for a modified row
    RowStatus status = RowStatus::Unmodified;

    // A row goes with the memory it was made in: its own, or its share of a block.
    void operator delete(DataRow* row, std::destroying_delete_t);

    // Where the values' room begins in memory made for a row with them.
    static constexpr std::size_t roomOffset() {
        return (sizeof(DataRow) + alignof(Cell) - 1) / alignof(Cell) * alignof(Cell);
    }

private:
    friend class RowArena;
    friend std::unique_ptr<DataRow> newDataRow(std::size_t width);
    friend std::unique_ptr<DataRow> newDataRow(std::vector<QVariant>&& values);

    // The row made in `memory`, with room for `width` values right after it, holding none.
    static DataRow* makeIn(void* memory, std::size_t width);

    RowBlock* block_ = nullptr; // the block the row was made in; none when made alone
};

using DataRowPtr = std::unique_ptr<DataRow>;

// A row of `width` nulls, made in one piece with its values.
DataRowPtr newDataRow(std::size_t width);
// A row holding these values (moved in), made in one piece with them.
DataRowPtr newDataRow(std::vector<QVariant>&& values);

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
