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

class Cell;
class RowValues;

// Compares two rows' values by the key's first `prefix` columns (all by default): the values of
// stored rows, or values as a list (a row being edited, a probe).
int compareByKey(std::span<const QVariant> a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix = SIZE_MAX);
int compareByKey(const RowValues& a, const RowValues& b, const OrderKey& key,
                 size_t prefix = SIZE_MAX);
int compareByKey(const RowValues& a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix = SIZE_MAX);
int compareByKey(std::span<const QVariant> a, const RowValues& b, const OrderKey& key,
                 size_t prefix = SIZE_MAX);

// Two stored values compared as values::compare compares them as QVariants, the values most
// orders hold (whole numbers, texts, amounts, dates) read in place.
int compareCells(const Cell& a, const Cell& b, FieldType type, bool caseInsensitive);

} // namespace pavilo::data
