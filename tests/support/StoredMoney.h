#pragma once

#include "platform/core/Currency.h"

#include <QVariant>

namespace pavilo::test {

// A stored amount as money, whichever form the store reads it in; an amount that is no money
// reads as -0.0001, which no test expects.
inline pavilo::Currency money(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<pavilo::Currency>())
        return value.value<pavilo::Currency>();
    return pavilo::Currency::fromString(value.toString()).value_or(pavilo::Currency::fromRaw(-1));
}

} // namespace pavilo::test
