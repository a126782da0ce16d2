/*
 * Refills a user-field editing copy from the owner's stored values and then the section's field
 * definitions, with the datasets' controls disabled while it runs. ControlsDisabled disables a
 * dataset's controls for its lifetime. ForEachFieldDefinition opens the definitions module for a
 * section, visits each row and closes the module whether or not a visit throws.
 * CommonPopulateProxy empties the copy, adds the owner's non-blank values as "User", then each
 * definition as "Control" with an empty value, and ends on the copy's first row.
 */
#include "records/applicationfields/CommonPopulateProxy.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/MemTable.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

ControlsDisabled::ControlsDisabled(pd::DataSet& dataSet) : dataSet_(dataSet) {
    dataSet_.disableControls();
}

ControlsDisabled::~ControlsDisabled() {
    dataSet_.enableControls();
}

void ForEachFieldDefinition(const QString& sectionKey,
                            const std::function<void(const pd::DataSet&)>& visit) {
    TDataModule_APPLICATIONFIELDS* definitions = DataModule_APPLICATIONFIELDS;
    // A missing module or a section that fails to open visits nothing, so the copy keeps only the
    // owner's values.
    if (!definitions || !definitions->DataSetOpen(sectionKey))
        return;
    pd::ClientDataSet& rows = definitions->ClientDataSet_ApplicationFields;
    try {
        for (rows.first(); !rows.eof(); rows.next())
            visit(rows);
    } catch (...) {
        // The definitions are closed before the failure goes on, so the module's dataset is not
        // left open on the section.
        definitions->DataSetClose();
        throw;
    }
    definitions->DataSetClose();
}

void CommonPopulateProxy(pd::MemTable& copy, pd::DataSet& userDataSet, const QString& idFieldName,
                         const QString& valueFieldName, const QString& sectionKey) {
    Trace::Enter(QStringLiteral("TDataModule_Database.CommonPopulateProxy"));
    if (!DataModule_Database)
        throw pd::DataSetError(QStringLiteral("The data-store module does not exist"));
    TDataModule_Database& db = *DataModule_Database;
    {
        // The copy's controls come back on when quiet leaves its scope, also when a step throws.
        ControlsDisabled quiet(copy);
        copy.emptyTable();
        {
            ControlsDisabled quietUsers(userDataSet);
            for (userDataSet.first(); !userDataSet.eof(); userDataSet.next()) {
                const QString value = userDataSet.fieldByName(valueFieldName).asString();
                // A value of only spaces counts as blank and is not copied; a value with text is
                // passed untrimmed, spaces and all.
                if (!value.trimmed().isEmpty())
                    db.PopulateProxyPropertiesByKey(copy, QStringLiteral("User"),
                                                    userDataSet.fieldByName(idFieldName).asString(),
                                                    value);
            }
        }
        // Definitions are added after the owner's values, each with an empty value.
        ForEachFieldDefinition(sectionKey, [&](const pd::DataSet& definitions) {
            db.PopulateProxyPropertiesByKey(
                copy, QStringLiteral("Control"),
                definitions.fieldByName(QStringLiteral("application_field_key")).asString(),
                QString());
        });
        // The copy is set to its first row while its controls are still off.
        copy.first();
    }
    Trace::Leave();
}
