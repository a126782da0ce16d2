/*
 * Keeps, for each unique-index key, the rows sorted by that key, so a check for a repeated key is
 * a binary search. An order is built on the first check for its key; from then on every row change
 * must be reported so that each built order stays sorted.
 */
#include "platform/dataset/UniqueIndexes.h"

#include "platform/dataset/OrderSort.h"

#include <algorithm>

namespace pavilo::data {

namespace {

// The rows of `order` whose key equals `values` (a row's, or values as a list).
template <typename Values>
auto alike(std::vector<DataRow*>& order, const OrderKey& key, const Values& values) {
    // The searched value is a pointer to `values`, so the comparator receives the row on either
    // side; the if constexpr picks which argument is the row.
    return std::equal_range(order.begin(), order.end(), &values,
                            [&key](const auto& a, const auto& b) {
                                if constexpr (std::is_same_v<std::decay_t<decltype(a)>, DataRow*>)
                                    return compareByKey(a->values, *b, key) < 0;
                                else
                                    return compareByKey(*a, b->values, key) < 0;
                            });
}

} // namespace

bool UniqueIndexes::repeats(const OrderKey& key, std::span<const QVariant> values,
                            const DataRow* self, const std::vector<DataRowPtr>& rows) {
    auto order = std::find_if(orders_.begin(), orders_.end(),
                              [&key](const Order& o) { return o.key.sortsLike(key); });
    if (order == orders_.end()) {
        Order made{key, {}};
        made.rows.reserve(rows.size());
        for (const DataRowPtr& row : rows)
            made.rows.push_back(row.get());
        // Rows read in the order of the key, as most are, are seen in one pass.
        sortRowsStably(made.rows, key);
        orders_.push_back(std::move(made));
        order = orders_.end() - 1;
    }
    // A row is not counted against itself: for keys 1, 2, 2, checking 2 for one of the 2s still
    // finds the other and reports a repeat.
    const auto [first, last] = alike(order->rows, key, values);
    return std::any_of(first, last, [self](const DataRow* row) { return row != self; });
}

void UniqueIndexes::place(Order& order, DataRow& row) {
    // upper_bound puts the row after every row alike in the key, where a stable sort would put a
    // row added last.
    const auto at = std::upper_bound(order.rows.begin(), order.rows.end(), &row,
                                     [&order](const DataRow* a, const DataRow* b) {
                                         return compareByKey(a->values, b->values, order.key) < 0;
                                     });
    order.rows.insert(at, &row);
}

template <typename Values>
void UniqueIndexes::take(Order& order, const DataRow& row, const Values& values) {
    const auto [first, last] = alike(order.rows, order.key, values);
    // Several rows can share a key, so the row is told apart by its pointer.
    auto it = std::find(first, last, &row);
    // Not among its alikes (its values compare with others in no one order): wherever it is.
    if (it == last)
        it = std::find(order.rows.begin(), order.rows.end(), &row);
    if (it != order.rows.end())
        order.rows.erase(it);
}

void UniqueIndexes::rowAdded(DataRow& row) {
    for (Order& order : orders_)
        place(order, row);
}

void UniqueIndexes::rowRemoved(const DataRow& row) {
    for (Order& order : orders_)
        take(order, row, row.values);
}

void UniqueIndexes::rowChanged(DataRow& row, std::span<const QVariant> before) {
    for (Order& order : orders_) {
        // An order whose key values did not change keeps the row in place; otherwise the row is
        // taken out by its old values, where it still sits, before being placed by its new ones.
        if (compareByKey(before, row.values, order.key) == 0)
            continue;
        take(order, row, before);
        place(order, row);
    }
}

} // namespace pavilo::data
