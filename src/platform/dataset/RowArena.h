#pragma once

#include "platform/dataset/DataRow.h"

#include <cstddef>

namespace pavilo::data {

// Makes rows of one width in blocks of many rows, each row in one piece with its values: a
// large table is read without an allocation per row, and its memory comes in few large pieces
// (the largest asked for in large pages) instead of being faulted in page by page. A block's
// memory goes when the last row made in it has gone and the arena makes no more rows in it;
// rows may outlive their arena and move to other owners meanwhile.
class RowArena {
public:
    explicit RowArena(std::size_t width);
    ~RowArena();
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;

    // A row of nulls. Raises std::bad_alloc when no memory is left.
    DataRowPtr newRow();

    // The memory a row of `width` values takes in a block.
    static std::size_t rowBytes(std::size_t width);
    // The most memory a block begun for rows may hold beyond the rows made in it.
    static std::size_t largestBlock();

private:
    void beginBlock();

    std::size_t width_;
    std::size_t rowBytes_;
    std::size_t nextBlockBytes_;
    RowBlock* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

} // namespace pavilo::data
