#pragma once

#include "platform/report/RowSource.h"

#include <QHash>
#include <vector>

namespace pavilo::report {

// Rows held in memory: for callers that build their rows in code, and for tests.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(QList<Column> columns) : columns_(std::move(columns)) {}

    void setColumns(QList<Column> columns) { columns_ = std::move(columns); }
    // Appends a row; values are given in column order.
    void append(const QVariantList& values);
    void clear() { rows_.clear(); }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    QList<Column> columns() const override { return columns_; }
    void first() override { position_ = 0; }
    void next() override {
        if (position_ < rows_.size())
            ++position_;
    }
    bool eof() const override { return position_ >= rows_.size(); }
    QVariant value(const QString& column) const override;

private:
    QList<Column> columns_;
    std::vector<QVariantList> rows_;
    std::size_t position_ = 0;
};

} // namespace pavilo::report
