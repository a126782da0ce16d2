#pragma once

#include "platform/dataset/DataRow.h"

#include <QString>
#include <optional>
#include <vector>

namespace pavilo::data {

// Finds the first of `rows` whose text in `slot` begins with a prefix, by halving instead of
// reading every row. The rows must be sorted by that text first (descending when told, with
// or without case as told); rows without a value never match.
class PrefixSearch {
public:
    PrefixSearch(const std::vector<DataRow*>& rows, size_t slot, bool descending,
                 bool orderIgnoresCase);

    // The 0-based place of the first match, -1 when none; nullopt when the rows' order cannot
    // answer this search (an order with case ignored searched with case, an empty prefix).
    std::optional<int> first(const QString& prefix, Qt::CaseSensitivity cs) const;

private:
    using Range = std::pair<size_t, size_t>;
    // The rows of [range) whose text begins with `prefix` (compared as the order compares).
    Range run(Range range, const QString& prefix) const;
    // The first row in [range) that begins with prefix.left(matched) extended, character by
    // character, by any case form of the rest of `prefix`.
    std::optional<size_t> firstAnyCase(Range range, const QString& prefix, QString& matched) const;
    QString textAt(size_t at) const;

    const std::vector<DataRow*>& rows_;
    size_t slot_;
    bool descending_;
    bool orderIgnoresCase_;
};

} // namespace pavilo::data
