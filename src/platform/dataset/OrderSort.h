#pragma once

#include "platform/dataset/DataRow.h"
#include "platform/dataset/OrderKey.h"

#include <vector>

namespace pavilo::data {

// Puts `rows` in the order of `key` exactly as a stable sort comparing the rows' values by
// compareByKey would: rows alike in the key keep the order they came in. Rows already in the
// order, or in its reverse, are seen in one pass; when at least half of them come first in
// the order, only the rest are sorted and merged in. Otherwise each row's key is made once as
// bytes that compare as its values do, so that a large list sorts on plain byte comparisons;
// values that have no such bytes (exact decimals, blobs, dates that are not valid, a float
// that is not a number) are sorted by comparing the values themselves.
void sortRowsStably(std::vector<DataRow*>& rows, const OrderKey& key);

} // namespace pavilo::data
