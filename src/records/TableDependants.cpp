/*
 * Answers whether a stored table holds a row with given field values. TableHoldsRow asks the
 * table's own module first while its rows are open, and otherwise falls back to TableHoldsValue.
 * TableHoldsValue runs its lookup through WithStoredTable, which builds a read-only provider and
 * client dataset on the application connection (or on the briefcase file when not connected),
 * opens them, runs the step and closes them.
 */
#include "records/TableDependants.h"

#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"

#include <QFileInfo>

namespace pd = pavilo::data;

bool TableHoldsRow(const QString& tableName, const QString& fields, const QVariant& values,
                   pd::LocateOptions options) {
    const std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(tableName);
    // When the module reports itself as its own module and its rows are open, those rows answer,
    // so rows not yet in the store's file still count; otherwise the stored table is read anew.
    if (module->IsOwnModule() && module->ClientDataSet().active())
        return module->ClientDataSet().holdsRow(fields, values, options);
    return TableHoldsValue(tableName, fields, values, options);
}

void WithStoredTable(const QString& tableName, const std::function<void(pd::DataSet&)>& step) {
    if (!DataModule_Database)
        throw pd::DataSetError(QStringLiteral("The data-store module does not exist"));
    TDataModule_Database& db = *DataModule_Database;
    pd::DataSetProvider provider(db.SQLConnection_Application, tableName,
                                 QStringLiteral("DataSetProvider_") + tableName);
    pd::ClientDataSet rows(QStringLiteral("ClientDataSet_") + tableName);
    rows.readOnly = true;
    rows.setProvider(&provider);
    // Without a connection the rows come from the briefcase file; a missing file returns before
    // the step runs, so TableHoldsValue then answers false.
    if (!db.ApplicationConnected()) {
        const QString fileName = db.SetBriefcaseFileName(tableName);
        if (!QFileInfo::exists(fileName))
            return;
        rows.setFileName(fileName);
    }
    rows.open();
    step(rows);
    rows.close();
}

bool TableHoldsValue(const QString& tableName, const QString& fieldName, const QVariant& value,
                     pd::LocateOptions options) {
    bool found = false;
    WithStoredTable(tableName,
                    [&](pd::DataSet& rows) { found = rows.holdsRow(fieldName, value, options); });
    return found;
}
