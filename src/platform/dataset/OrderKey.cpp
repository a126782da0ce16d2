#include "platform/dataset/OrderKey.h"

#include "platform/dataset/FieldValues.h"

#include <algorithm>

namespace pavilo::data {

int compareByKey(std::span<const QVariant> a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix) {
    const size_t n = std::min(prefix, key.columnSlots.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t slot = static_cast<size_t>(key.columnSlots[i]);
        const int c = values::compare(a[slot], b[slot], key.types[i], key.caseInsensitive[i]);
        if (c != 0)
            return key.descending[i] ? -c : c;
    }
    return 0;
}

} // namespace pavilo::data
