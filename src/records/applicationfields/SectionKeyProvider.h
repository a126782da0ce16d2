#pragma once

#include "platform/dataset/DataSetProvider.h"

#include <QString>
#include <optional>

// Reads APPLICATION_FIELDS through the table's provider, handing on only the rows whose
// section equals the bound section key (every row while none is bound), and resolves
// changes through the same provider. The key is compared as a value; it never becomes part
// of a statement's or a filter's text.
class TSectionKeyProvider : public pavilo::data::Provider {
public:
    explicit TSectionKeyProvider(pavilo::data::DataSetProvider& table) : table_(table) {}

    void BindSection(const std::optional<QString>& section) { section_ = section; }

    QString providerName() const override { return table_.providerName(); }
    QString tableName() const override { return table_.tableName(); }
    void fetch(pavilo::data::FieldDefs& columns,
               const std::function<void(std::vector<QVariant>&& values)>& onRow) override;
    void beginApply(QList<pavilo::sql::FieldChange>& fields) override { table_.beginApply(fields); }
    void applyChange(const pavilo::sql::RowChange& change) override { table_.applyChange(change); }
    void endApply(bool commit) override { table_.endApply(commit); }

private:
    pavilo::data::DataSetProvider& table_;
    std::optional<QString> section_;
};
