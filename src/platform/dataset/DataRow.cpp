/*
 * Makes rows that share one piece of memory with their values. A row is made alone by newDataRow
 * or carved from the current block of a RowArena, and a block is freed only once it is closed and
 * its last row has gone. Each arena row records its block and counts itself live there, and the
 * row's destroying delete counts it down again. Blocks of a large page or more are mapped with
 * mmap and given back with munmap; smaller ones use operator new and delete. RowValues keeps its
 * Cells in the row's room and moves them to memory of their own only when grown beyond that room.
 */
#include "platform/dataset/DataRow.h"

#include "platform/dataset/RowArena.h"

#include <algorithm>
#include <stdexcept>
#include <sys/mman.h>

namespace pavilo::data {

// A block of rows: this header, then the rows one after another. It goes when it is closed
// (no more rows are made in it) and its last row has gone.
class RowBlock {
public:
    static RowBlock* make(std::size_t bytes);

    // The header is rounded up by headerBytes, so the first row starts on a maximally aligned
    // address.
    char* firstRow() { return reinterpret_cast<char*>(this) + headerBytes(); }
    char* end() { return reinterpret_cast<char*>(this) + bytes_; }
    void rowMade() { ++live_; }
    void rowGone() {
        // A block that is still being filled stays even with no live rows; it goes only once it is
        // also closed.
        if (--live_ == 0 && closed_)
            free();
    }
    void close() {
        closed_ = true;
        // A closed block that still has live rows is freed later, by the rowGone of its last row.
        if (live_ == 0)
            free();
    }

    static constexpr std::size_t headerBytes() {
        // Rounds the header up to a multiple of the strictest alignment, e.g. 24 bytes at 16-byte
        // alignment gives 32.
        return (sizeof(RowBlock) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
               alignof(std::max_align_t);
    }
    // Blocks of this size and more are mapped on their own, in large pages where the system
    // gives them.
    static constexpr std::size_t LargePage = std::size_t(2) * 1024 * 1024;

private:
    RowBlock(std::size_t bytes, bool mapped) : bytes_(bytes), mapped_(mapped) {}
    void free();

    std::size_t bytes_;
    std::size_t live_ = 0;
    bool closed_ = false;
    bool mapped_;
};

namespace {

// `bytes` (a multiple of the large page) at an address aligned to it, so that the system can
// give the memory in large pages.
void* mapAligned(std::size_t bytes) {
    constexpr std::size_t align = RowBlock::LargePage;
    // One extra large page is mapped so that an aligned start with `bytes` after it always fits.
    // E.g. start 3 MiB, bytes 4 MiB: span 6 MiB, aligned 4 MiB, 1 MiB head and 1 MiB tail
    // unmapped.
    const std::size_t span = bytes + align;
    void* const mapped =
        mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // The mask rounds up only because the alignment is a power of two.
    const std::uintptr_t aligned = (start + align - 1) & ~(align - 1);
    // An already aligned start leaves no head, and the whole extra page is then the tail.
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    if (start + span > tail)
        munmap(reinterpret_cast<void*>(tail), start + span - tail);
    // Advice only: without it the block is faulted in page by page all the same.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

RowBlock* RowBlock::make(std::size_t bytes) {
    // E.g. 3 MiB becomes 4 MiB. bytes_ keeps the rounded size so that free unmaps the whole
    // mapping.
    const bool mapped = bytes >= LargePage;
    if (mapped)
        bytes = (bytes + LargePage - 1) / LargePage * LargePage;
    void* const memory = mapped ? mapAligned(bytes) : ::operator new(bytes);
    return new (memory) RowBlock(bytes, mapped);
}

void RowBlock::free() {
    // Size and kind are read first, since the members are gone once the destructor has run.
    const std::size_t bytes = bytes_;
    const bool mapped = mapped_;
    this->~RowBlock();
    if (mapped)
        munmap(this, bytes);
    else
        ::operator delete(this);
}

// ---- values -----------------------------------------------------------------------------

const Cell& RowValues::at(std::size_t i) const {
    if (i >= size_)
        throw std::out_of_range("row value out of range");
    return data_[i];
}

void RowValues::grow(std::size_t capacity) {
    if (capacity <= capacity_)
        return;
    // The new room holds exactly `capacity` Cells, with no spare; each value is moved over and its
    // old shell destroyed.
    auto* room = static_cast<Cell*>(::operator new(capacity * sizeof(Cell)));
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (room + i) Cell(std::move(data_[i]));
        data_[i].~Cell();
    }
    // The row's own room lies inside the row's memory and must not be deleted here; only room that
    // grow made is.
    if (ownRoom_)
        ::operator delete(data_);
    data_ = room;
    capacity_ = static_cast<std::uint32_t>(capacity);
    ownRoom_ = 1;
}

void RowValues::resize(std::size_t size) {
    // Shrinking destroys from the end; growing makes room first, then null Cells up to the size.
    while (size_ > size)
        data_[--size_].~Cell();
    grow(size);
    for (; size_ < size; ++size_)
        new (data_ + size_) Cell();
}

void RowValues::release() {
    resize(0);
    // After this data_ is null and capacity 0, so a later resize gets room of its own rather than
    // the row's.
    if (ownRoom_)
        ::operator delete(data_);
    data_ = nullptr;
    capacity_ = 0;
    ownRoom_ = 0;
}

RowValues& RowValues::operator=(const std::vector<QVariant>& values) {
    return *this = std::span<const QVariant>(values);
}

RowValues& RowValues::operator=(std::span<const QVariant> values) {
    resize(0);
    // Values beyond the room's capacity make grow move everything to separate memory.
    grow(values.size());
    for (const QVariant& value : values)
        new (data_ + size_++) Cell(value);
    return *this;
}

std::vector<QVariant> RowValues::take() {
    std::vector<QVariant> taken = toVector();
    // The values are copied out before the cells are cleared, so the row keeps as many values, now
    // null.
    for (Cell& cell : *this)
        cell.clear();
    return taken;
}

std::vector<QVariant> RowValues::toVector() const {
    std::vector<QVariant> values;
    values.reserve(size_);
    for (const Cell& cell : *this)
        values.push_back(cell.toVariant());
    return values;
}

OriginalValues& OriginalValues::operator=(std::vector<QVariant>&& values) {
    // An existing list is reused, so no second allocation is made.
    if (values_)
        *values_ = std::move(values);
    else
        values_ = std::make_unique<std::vector<QVariant>>(std::move(values));
    return *this;
}

std::vector<QVariant> OriginalValues::take() {
    if (!values_)
        return {};
    std::vector<QVariant> taken = std::move(*values_);
    values_.reset();
    return taken;
}

const std::vector<QVariant>& OriginalValues::values() const {
    // A static empty list lets values() hand out a reference even when nothing is held.
    static const std::vector<QVariant> none;
    return values_ ? *values_ : none;
}

// ---- rows -------------------------------------------------------------------------------

void DataRow::operator delete(DataRow* row, std::destroying_delete_t) {
    // block_ is read before the destructor runs. A block row only counts down, and the block's
    // memory goes with its last row; a row made alone frees its own memory.
    RowBlock* const block = row->block_;
    row->~DataRow();
    if (block)
        block->rowGone();
    else
        ::operator delete(row);
}

DataRow* DataRow::makeIn(void* memory, std::size_t width) {
    auto* row = new (memory) DataRow();
    // The Cells start at roomOffset, right after the row. useRoom sets the capacity to `width`
    // with no values yet, so a resize to `width` makes no allocation.
    auto* room = reinterpret_cast<Cell*>(static_cast<char*>(memory) + roomOffset());
    row->values.useRoom(room, width);
    return row;
}

DataRowPtr newDataRow(std::size_t width) {
    // block_ stays null here, so the row's delete frees this memory itself.
    DataRowPtr row(DataRow::makeIn(::operator new(RowArena::rowBytes(width)), width));
    row->values.resize(width);
    return row;
}

DataRowPtr newDataRow(std::vector<QVariant>&& values) {
    DataRowPtr row(
        DataRow::makeIn(::operator new(RowArena::rowBytes(values.size())), values.size()));
    row->values = std::move(values);
    return row;
}

// ---- arena ------------------------------------------------------------------------------

namespace {

// The first block holds a few rows (most tables are small), each next one twice as many,
// up to a large page.
constexpr std::size_t FirstBlockRows = 8;

} // namespace

std::size_t RowArena::rowBytes(std::size_t width) {
    const std::size_t bytes = DataRow::roomOffset() + width * sizeof(Cell);
    // Rounded up to DataRow's alignment, so that the next row in a block starts aligned.
    return (bytes + alignof(DataRow) - 1) / alignof(DataRow) * alignof(DataRow);
}

std::size_t RowArena::largestBlock() {
    return RowBlock::LargePage;
}

RowArena::RowArena(std::size_t width)
    : width_(width), rowBytes_(rowBytes(width)),
      nextBlockBytes_(RowBlock::headerBytes() + FirstBlockRows * rowBytes_) {}

RowArena::~RowArena() {
    // Rows still alive keep the block until the last of them goes.
    if (block_)
        block_->close();
}

void RowArena::beginBlock() {
    // The max ensures room for at least one row when a row is wider than the capped size.
    RowBlock* const block =
        RowBlock::make(std::max(nextBlockBytes_, RowBlock::headerBytes() + rowBytes_));
    // The old block is closed only after the new one is made, so a failed make leaves the arena as
    // it was.
    if (block_)
        block_->close();
    block_ = block;
    next_ = block->firstRow();
    end_ = block->end();
    // Sizes double up to the large page, e.g. 32-byte header and 100-byte rows: 832, 1664, 3328
    // and so on up to 2 MiB.
    nextBlockBytes_ = std::min(nextBlockBytes_ * 2, RowBlock::LargePage);
}

DataRowPtr RowArena::newRow() {
    // The space left at the end of a block that is smaller than a row stays unused.
    if (!block_ || static_cast<std::size_t>(end_ - next_) < rowBytes_)
        beginBlock();
    DataRow* const row = DataRow::makeIn(next_, width_);
    next_ += rowBytes_;
    // The row keeps its block and counts as live there, so that its delete gives the block back.
    row->block_ = block_;
    block_->rowMade();
    row->values.resize(width_);
    return DataRowPtr(row);
}

} // namespace pavilo::data
