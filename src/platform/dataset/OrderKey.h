#pragma once

#include "platform/dataset/FieldType.h"

#include <QVariant>
#include <cstdint>
#include <span>
#include <vector>

namespace pavilo::data {

// The columns an order sorts by, each ascending or descending, text with or without case.
struct OrderKey {
    std::vector<int> columnSlots;
    std::vector<FieldType> types;
    std::vector<bool> descending;
    std::vector<bool> caseInsensitive;

    bool isEmpty() const { return columnSlots.empty(); }
    bool sortsLike(const OrderKey& other) const {
        return columnSlots == other.columnSlots && types == other.types &&
               descending == other.descending && caseInsensitive == other.caseInsensitive;
    }
};

// Compares two rows' values by the key's first `prefix` columns (all by default).
int compareByKey(std::span<const QVariant> a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix = SIZE_MAX);

} // namespace pavilo::data
