#pragma once

#include "platform/dataset/DataRow.h"
#include "platform/dataset/OrderKey.h"

#include <span>
#include <vector>

namespace pavilo::data {

// The rows in the order of each unique index they were checked by, kept with every row posted
// or deleted, so that a post finds a repeated key by halving instead of comparing its values
// with every row. An order is made from the rows when first asked for, and dropped whenever
// many rows change at once (clear).
class UniqueIndexes {
public:
    // Whether a row of `rows` other than `self` holds `values` under `key`.
    bool repeats(const OrderKey& key, std::span<const QVariant> values, const DataRow* self,
                 const std::vector<DataRowPtr>& rows);

    // `row` was added to the rows.
    void rowAdded(DataRow& row);
    // `row` is about to go; it still holds its values.
    void rowRemoved(const DataRow& row);
    // `row`'s values changed from `before`.
    void rowChanged(DataRow& row, std::span<const QVariant> before);
    void clear() { orders_.clear(); }

private:
    struct Order {
        OrderKey key;
        std::vector<DataRow*> rows; // by the key; rows alike in it in no particular order
    };
    // `values`: the row's own, or those it held before a change.
    template <typename Values>
    static void take(Order& order, const DataRow& row, const Values& values);
    static void place(Order& order, DataRow& row);

    std::vector<Order> orders_;
};

} // namespace pavilo::data
