/*
 * Keeps rows as value lists in column order. value looks the name up case-insensitively and gives
 * a null QVariant at the end, for unknown names and for short rows.
 */
#include "platform/report/MemoryRowSource.h"

namespace pavilo::report {

void MemoryRowSource::append(const QVariantList& values) {
    rows_.push_back(values);
}

QVariant MemoryRowSource::value(const QString& column) const {
    if (eof())
        return {};
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i < rows_[position_].size() ? rows_[position_][i] : QVariant();
    return {};
}

} // namespace pavilo::report
