/*
 * Holds up to twelve row orders, each sorted by its own key, and mends every one of them after a
 * single-row add, remove or change, so that each stays what a fresh stable sort would give.
 * placeStably finds the run of equal keys by binary search and places the row inside that run by
 * its position among all rows. rowChanged removes and re-places a row only under keys whose
 * columns it changed.
 */
#include "platform/dataset/KeptOrders.h"

#include <algorithm>
#include <unordered_set>

namespace pavilo::data {

namespace {

// Enough for every index of a list screen in both directions; each costs a pointer per row
// and a mend per posted row.
constexpr size_t MostKept = 12;

// A linear search; a row that is not in the order leaves the order as it was.
void removeFrom(std::vector<DataRow*>& order, const DataRow& row) {
    const auto it = std::find(order.begin(), order.end(), &row);
    if (it != order.end())
        order.erase(it);
}

} // namespace

bool placeStably(std::vector<DataRow*>& order, DataRow& row, const OrderKey& key,
                 const std::vector<DataRowPtr>& rows) {
    const auto [lower, upper] = std::equal_range(
        order.begin(), order.end(), &row, [&key](const DataRow* a, const DataRow* b) {
            return compareByKey(a->values, b->values, key) < 0;
        });
    // With no equal key present, the lower bound is the only place a stable sort could give.
    if (lower == upper) {
        order.insert(lower, &row);
        return false;
    }
    // Equal keys keep the order the rows were added in: count those added before this one.
    const std::unordered_set<const DataRow*> equal(lower, upper);
    // Example: the equal run holds B and D, all rows are A, B, C, D, and C is being placed: only B
    // is counted before the loop reaches C, so before is 1 and C goes between B and D.
    ptrdiff_t before = 0;
    for (const DataRowPtr& r : rows) {
        if (r.get() == &row)
            break;
        before += equal.count(r.get()) ? 1 : 0;
    }
    order.insert(lower + before, &row);
    return true;
}

void KeptOrders::keep(OrderKey key, std::vector<DataRow*> order) {
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&key](const Kept& k) { return k.key.sortsLike(key); }),
                kept_.end());
    // New entries are pushed at the back, so the front is the oldest; an entry for the same key
    // was already dropped above.
    if (kept_.size() >= MostKept)
        kept_.erase(kept_.begin());
    kept_.push_back(Kept{std::move(key), std::move(order)});
}

std::optional<std::vector<DataRow*>> KeptOrders::take(const OrderKey& key) {
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [&key](const Kept& k) { return k.key.sortsLike(key); });
    if (it == kept_.end())
        return std::nullopt;
    std::vector<DataRow*> order = std::move(it->order);
    kept_.erase(it);
    return order;
}

void KeptOrders::rowAdded(DataRow& row, const std::vector<DataRowPtr>& rows) {
    for (Kept& k : kept_)
        placeStably(k.order, row, k.key, rows);
}

void KeptOrders::rowRemoved(const DataRow& row) {
    for (Kept& k : kept_)
        removeFrom(k.order, row);
}

void KeptOrders::rowChanged(DataRow& row, std::span<const QVariant> before,
                            const std::vector<DataRowPtr>& rows) {
    for (Kept& k : kept_) {
        // Equal under this key, the row's place cannot move, since ties follow its position in
        // rows, which a change keeps.
        if (compareByKey(before, row.values, k.key) == 0)
            continue;
        removeFrom(k.order, row);
        placeStably(k.order, row, k.key, rows);
    }
}

} // namespace pavilo::data
