// DataSet: the rows shown, in the active order, through the filter and the master's range.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/OrderSort.h"

#include <algorithm>

namespace pavilo::data {

// activeKey() may switch the active order, and orderSwitches_ counts those switches. If a valid
// order was replaced, the view is rebuilt keeping the current row.
void DataSet::ensureView() {
    if (!active())
        return;
    const bool orderWasValid = orderValid_;
    const quint64 switches = orderSwitches_;
    activeKey();
    if (orderWasValid && switches != orderSwitches_)
        invalidateView(true);
}

void DataSet::rebuildView() {
    const OrderKey& key = activeKey();
    // All rows are sorted into order_ only when there is a key and the order is stale. The stable
    // sort keeps the load order among rows with equal keys.
    if (!key.isEmpty() && !orderValid_) {
        order_.clear();
        order_.reserve(rows_.size());
        for (const auto& r : rows_)
            order_.push_back(r.get());
        sortRowsStably(order_, key);
        orderValid_ = true;
        orderExact_ = true;
    }
    // The filter is compiled once, on first use. Each name in it is resolved to a slot and a type;
    // an unknown name gives nullopt.
    if (filtered_ && !filterExpr_ && !filterText_.trimmed().isEmpty()) {
        filterExpr_ = FilterExpression::compile(
            filterText_, [this](const QString& name) -> std::optional<FilterExpression::FieldRef> {
                const Field* f = findField(name);
                if (!f)
                    return std::nullopt;
                return FilterExpression::FieldRef{f->slot_, f->dataType()};
            });
    }
    view_.clear();
    auto consider = [this](DataRow* row) {
        if (passesFilter(*row))
            view_.push_back(row);
    };
    std::vector<DataRow*> natural;
    const std::vector<DataRow*>* source = &order_;
    // Without a key the rows are shown in the order they are stored.
    if (key.isEmpty()) {
        natural.reserve(rows_.size());
        for (const auto& r : rows_)
            natural.push_back(r.get());
        source = &natural;
    }
    // The view is built in one of three ways: with no master range, with a range and an order led
    // by the detail fields, or with a range and any other order.
    if (!masterRangeOn_) {
        if (!filtered_) {
            view_.assign(source->begin(), source->end());
            return;
        }
        // A filter that pins a text the order sorts by tests only the rows holding it.
        std::vector<DataRow*> pinned;
        if (filterExpr_ && !key.isEmpty() && rowsOfPinnedText(key, pinned))
            source = &pinned;
        else
            view_.reserve(source->size());
        for (DataRow* row : *source)
            consider(row);
        return;
    }
    // With an order that starts with the detail fields the master's rows are one run.
    const QStringList detail = detailFieldNames();
    // The order is prefixed when its leading columns are the detail fields in the same order.
    // Detail fields (CustNo) with key (CustNo, Date) qualify; key (Date, CustNo) does not.
    bool prefixed = !key.isEmpty() && key.columnSlots.size() >= static_cast<size_t>(detail.size());
    for (int i = 0; prefixed && i < detail.size(); ++i) {
        const Field* f = findField(detail[i]);
        prefixed = f && f->slot_ == key.columnSlots[static_cast<size_t>(i)];
    }
    if (!prefixed) {
        for (DataRow* row : *source) {
            if (passesRange(*row))
                consider(row);
        }
        return;
    }
    // The probe is a full-width row holding the master's values, converted to the types of the
    // detail slots. It is compared over the first n key columns only.
    std::vector<QVariant> probe(static_cast<size_t>(columns_.count() + calcCount_));
    for (int i = 0; i < detail.size(); ++i) {
        const Field& f = fieldByName(detail[i]);
        try {
            probe[static_cast<size_t>(f.slot_)] = values::convert(
                appliedMasterValues_[static_cast<size_t>(i)], f.dataType(), f.fieldName());
        } catch (const DataSetError&) {
            return; // a master value that no detail row can hold
        }
    }
    const size_t n = static_cast<size_t>(detail.size());
    // lower_bound finds the first matching row, and the walk stops at the first row that differs.
    // Each row in that run still passes through the filter.
    auto lower = std::lower_bound(order_.begin(), order_.end(), probe,
                                  [&](const DataRow* r, const std::vector<QVariant>& p) {
                                      return compareRows(r->values, p, key, n) < 0;
                                  });
    for (auto it = lower; it != order_.end() && compareRows((*it)->values, probe, key, n) == 0;
         ++it)
        consider(*it);
}

// The first key column is tried, then the second. On success, rows holds the candidates in order;
// the filter is still applied to them afterwards.
bool DataSet::rowsOfPinnedText(const OrderKey& key, std::vector<DataRow*>& rows) {
    for (const size_t column : {size_t{0}, size_t{1}}) {
        // The order compares the column as the filter's equality does: texts, with case.
        if (column >= key.columnSlots.size() || key.caseInsensitive[column] ||
            (key.types[column] != FieldType::String && key.types[column] != FieldType::Memo))
            continue;
        const std::optional<QString> text = filterExpr_->pinnedText(key.columnSlots[column]);
        if (!text)
            continue;
        std::vector<QVariant> probe(static_cast<size_t>(columns_.count() + calcCount_));
        probe[static_cast<size_t>(key.columnSlots[column])] = *text;
        const auto before = [&](size_t prefix) {
            return [&, prefix](const DataRow* r, const std::vector<QVariant>& p) {
                return compareRows(r->values, p, key, prefix) < 0;
            };
        };
        const auto after = [&](size_t prefix) {
            return [&, prefix](const std::vector<QVariant>& p, const DataRow* r) {
                return compareRows(p, r->values, key, prefix) < 0;
            };
        };
        // When the pinned text is in the first column, its rows form a single run, found by two
        // binary searches.
        if (column == 0) {
            const auto lower = std::lower_bound(order_.begin(), order_.end(), probe, before(1));
            rows.assign(lower, std::upper_bound(lower, order_.end(), probe, after(1)));
            return true;
        }
        // Once per value of the first column; with many values a plain pass is faster.
        const size_t mostValues = std::max<size_t>(64, order_.size() / 32);
        const size_t firstSlot = static_cast<size_t>(key.columnSlots[0]);
        size_t values = 0;
        for (auto at = order_.begin(); at != order_.end();) {
            if (++values > mostValues) {
                rows.clear();
                return false;
            }
            // For each value of the first column, the rows pairing it with the pinned text are
            // found. Then the search jumps past all rows with that first value.
            probe[firstSlot] = (*at)->values[firstSlot];
            const auto lower = std::lower_bound(at, order_.end(), probe, before(2));
            const auto upper = std::upper_bound(lower, order_.end(), probe, after(2));
            rows.insert(rows.end(), lower, upper);
            at = std::upper_bound(upper, order_.end(), probe, after(1));
        }
        return true;
    }
    return false;
}

// Puts one row into the view without a rebuild and returns its position. It returns -1 when the
// row fails the master range or the filter. With a key, view_ must already be in key order, and
// the row goes after any rows that compare equal to it.
int DataSet::placeInView(DataRow* row, int suggested) {
    if (masterRangeOn_ && !passesRange(*row))
        return -1;
    if (!passesFilter(*row))
        return -1;
    const OrderKey& key = activeKey();
    if (!key.isEmpty()) {
        auto pos = std::upper_bound(view_.begin(), view_.end(), row,
                                    [&](const DataRow* a, const DataRow* b) {
                                        return compareRows(a->values, b->values, key) < 0;
                                    });
        // Insert first: the insert may move the storage that begin() points into.
        const auto inserted = view_.insert(pos, row);
        return static_cast<int>(inserted - view_.begin());
    }
    // Without a key, the suggested position is clamped: 9 in a 4-row view gives 4, the end, and -3
    // gives 0.
    const int at = std::clamp(suggested, 0, static_cast<int>(view_.size()));
    view_.insert(view_.begin() + at, row);
    return at;
}

} // namespace pavilo::data
