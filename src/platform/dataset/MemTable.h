#pragma once

#include "platform/dataset/DataSet.h"

namespace pavilo::data {

// An in-memory table without a change log (the editing and reporting copies). Its rows
// live while it is open; a unique index refuses a duplicate with "Duplicate index value.
// Operation aborted.".
class MemTable : public DataSet {
public:
    explicit MemTable(QString name = QString());
    ~MemTable() override;

    // Makes the stored fields from the field definitions (dropping every field the table
    // had, calculated ones too); the table stays closed.
    void createTable();
    // Closes the table and drops all its fields.
    void deleteTable();
    // Removes every row of the open table.
    void emptyTable();

protected:
    void openData() override;
    QString keyViolationMessage() const override;
};

} // namespace pavilo::data
