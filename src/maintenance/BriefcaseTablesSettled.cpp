/*
 * Closes each briefcase table whose own module has its client dataset active on a file, remembers
 * those names, and reopens exactly those tables when the object is destroyed.
 */
#include "maintenance/BriefcaseTablesSettled.h"

#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleDatabase.h"
#include "trace/TraceCalls.h"

namespace {

// The module's own client dataset when the module exists and has it open on its file.
pavilo::data::ClientDataSet* openFileDataSet(BriefcaseTableModule* module) {
    // A null module or one that is not its own gives nullptr, so such a table is neither closed
    // nor reopened later.
    if (!module || !module->IsOwnModule())
        return nullptr;
    pavilo::data::ClientDataSet& dataSet = module->ClientDataSet();
    return dataSet.active() && !dataSet.fileName().isEmpty() ? &dataSet : nullptr;
}

} // namespace

BriefcaseTablesSettled::BriefcaseTablesSettled() {
    // Without the database module nothing is closed, and the destructor has nothing to reopen.
    if (!DataModule_Database)
        return;
    for (const BriefcaseTable& table : BriefcaseTables()) {
        const std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(table.tableName);
        if (pavilo::data::ClientDataSet* dataSet = openFileDataSet(module.get())) {
            Trace::Write(QStringLiteral("Closing ") + table.tableName +
                         QStringLiteral(" to write its file"));
            dataSet->close();
            closedTables_ << table.tableName;
        }
    }
}

BriefcaseTablesSettled::~BriefcaseTablesSettled() {
    for (const QString& tableName : closedTables_) {
        // Each table is reopened on its own; a failure is traced and the loop goes on, so no
        // exception leaves the destructor.
        try {
            const std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(tableName);
            if (module && module->IsOwnModule())
                module->ClientDataSet().open();
        } catch (const std::exception& error) {
            Trace::Write(tableName + QStringLiteral(" could not be opened again: ") +
                         QString::fromLocal8Bit(error.what()));
        }
    }
}
