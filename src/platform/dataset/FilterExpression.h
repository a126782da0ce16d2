#pragma once

#include "platform/dataset/FieldType.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pavilo::data {

class RowValues;

// A filter text such as "vndr_actn_session = 'Spring' AND vndr_actn_item_bid_upon <> '1'",
// compiled once against a dataset's fields and then tested against each row.
// Supports comparisons (=, <>, <, >, <=, >=) between fields and quoted texts or numbers,
// IS [NOT] NULL, AND, OR, NOT and parentheses. A null field equals only null.
class FilterExpression {
public:
    struct FieldRef {
        int slot = -1;
        FieldType type = FieldType::Unknown;
    };
    using Resolver = std::function<std::optional<FieldRef>(const QString& name)>;

    // Raises DataSetError for a malformed text or an unknown field.
    static std::unique_ptr<FilterExpression> compile(const QString& text, const Resolver& resolve);
    ~FilterExpression();

    bool matches(std::span<const QVariant> row) const;
    bool matches(const RowValues& row) const;
    // The text a row must hold in a text field for the whole expression to hold (an equality
    // with a quoted text, joined to the rest by AND alone); none when there is no such text.
    std::optional<QString> pinnedText(int slot) const;

    struct Node;

private:
    FilterExpression();
    std::unique_ptr<Node> root_;
};

} // namespace pavilo::data
