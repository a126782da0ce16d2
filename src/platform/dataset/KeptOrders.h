#pragma once

#include "platform/dataset/DataRow.h"
#include "platform/dataset/OrderKey.h"

#include <optional>
#include <span>
#include <vector>

namespace pavilo::data {

// The orders of keys that were active before, mended with every single-row change, so that
// going back to one of them (a title click on a large list) needs no sort. Each kept order
// is exactly what a stable sort of the rows, in the order they were added, by its key gives.
// A change of many rows at once drops them all (clear); the next use sorts again.
class KeptOrders {
public:
    // Keeps `order` for `key`, in place of an older one of the same key; the oldest goes
    // when too many are kept.
    void keep(OrderKey key, std::vector<DataRow*> order);
    // Takes out the order kept for `key`, if there is one.
    std::optional<std::vector<DataRow*>> take(const OrderKey& key);
    void clear() { kept_.clear(); }

    // `row` was added to `rows` (all rows, in the order they were added).
    void rowAdded(DataRow& row, const std::vector<DataRowPtr>& rows);
    // `row` is about to go.
    void rowRemoved(const DataRow& row);
    // `row`'s values changed from `before`; it keeps its place in `rows`.
    void rowChanged(DataRow& row, std::span<const QVariant> before,
                    const std::vector<DataRowPtr>& rows);

private:
    struct Kept {
        OrderKey key;
        std::vector<DataRow*> order;
    };
    std::vector<Kept> kept_;
};

// Puts `row` into `order` (sorted by `key`) where a stable sort of `rows` would put it: after
// the smaller keys, among equal ones in the order of `rows`. Tells whether equal keys were
// there.
bool placeStably(std::vector<DataRow*>& order, DataRow& row, const OrderKey& key,
                 const std::vector<DataRowPtr>& rows);

} // namespace pavilo::data
