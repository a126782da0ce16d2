/*
 * A DataSet whose fields come from its definitions: createTable rebuilds them while the table is
 * closed, openData uses the data field definitions when there are any and throws when neither kind
 * exists, and emptyTable removes every row of an open table.
 */
#include "platform/dataset/MemTable.h"

namespace pavilo::data {

MemTable::MemTable(QString name) : DataSet(std::move(name)) {}

MemTable::~MemTable() = default;

void MemTable::createTable() {
    close();
    clearFields();
    for (const FieldDef& def : fieldDefs()) {
        // addField takes no precision, so it is set on the new field afterwards.
        Field& f = addField(def.name, def.dataType, def.size, def.required);
        f.precision = def.precision;
    }
}

void MemTable::deleteTable() {
    close();
    clearFields();
}

void MemTable::emptyTable() {
    if (!active())
        return;
    checkBrowseMode();
    takeAllRows();
    invalidateView(false);
    notifyDataSetChanged();
}

void MemTable::openData() {
    const FieldDefs columns = hasDataFields() ? dataFieldDefs() : fieldDefs();
    if (columns.isEmpty())
        throw DataSetError(QStringLiteral("%1: Missing field definitions").arg(name()));
    setColumns(columns);
}

QString MemTable::keyViolationMessage() const {
    return QStringLiteral("Duplicate index value. Operation aborted.");
}

} // namespace pavilo::data
