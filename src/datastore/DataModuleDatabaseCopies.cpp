// The editing and reporting copies of TDataModule_Database and the copy of a briefcase
// file into a server table.
#include "datastore/BriefcaseTableFields.h"
#include "datastore/DataModuleDatabase.h"
#include "program/FieldSizes.h"
#include "trace/TraceCalls.h"

using pavilo::data::ClientDataSet;
using pavilo::data::DataSet;
using pavilo::data::Field;
using pavilo::data::FieldDefs;
using pavilo::data::FieldType;
using pavilo::data::LocateOption;
using pavilo::data::MemTable;

namespace {

// Prefix for every trace entry in this file, so each Enter names class and method together, e.g.
// "TDataModule_Database.CreateProxyStructure".
const QString ClassLabel = QStringLiteral("TDataModule_Database.");

// The class library gives these kinds no size of their own in a field definition.
bool sizeIsZero(FieldType type) {
    // The listed kinds return true and are defined with size 0 by cdsAddDef; any other kind, such
    // as String, keeps the size its source field reports.
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::TimeStamp:
    case FieldType::Memo:
    case FieldType::Blob:
        return true;
    default:
        return false;
    }
}

} // namespace

// One definition per field of the source, in order: name, type and required flag, with the
// storage size the library reports (a string's length plus one) where the kind has one.
void TDataModule_Database::DefineIdenticalFields(FieldDefs& target, const DataSet& source) {
    // Walks the source's fields in their order, so the target gets the same columns in the same
    // sequence, one definition per source field.
    for (const Field* field : source.fields())
        cdsAddDef(target, source, field->fieldName());
}

// Looks the field up again by name in the source and defines one column of the target from it.
void TDataModule_Database::cdsAddDef(FieldDefs& target, const DataSet& source,
                                     const QString& fieldName) {
    const Field& field = source.fieldByName(fieldName);
    // Worked case: an Integer field gets 0 whatever dataSize reports, while a String field
    // reporting 21 is defined with 21.
    const int size = sizeIsZero(field.dataType()) ? 0 : field.dataSize();
    // The required flag is carried over, so the copy keeps the same not-null rule as its source.
    target.add(field.fieldName(), field.dataType(), size, field.required);
}

void TDataModule_Database::CreateProxyStructure(MemTable& table) {
    Trace::Enter(ClassLabel + QStringLiteral("CreateProxyStructure"));
    // The tag marks a table already built: the first call sets it to 1 and builds, and every later
    // call with a nonzero tag does nothing, so rows added since are kept.
    if (table.tag == 0) {
        table.tag = 1;
        table.fieldDefs().clear();
        table.fieldDefs().add(QStringLiteral("fieldid"), FieldType::String,
                              TextLengthOfStorageSize(dbpwUserFieldId), true);
        table.fieldDefs().add(QStringLiteral("fieldvalue"), FieldType::String,
                              TextLengthOfStorageSize(dbpwUserFieldValue));
        table.createTable();
        // Index definitions are set after createTable, and IndexField is made current so the rows
        // are ordered by fieldid.
        table.indexDefs().clear();
        table.indexDefs().add(QStringLiteral("IndexField"), QStringLiteral("fieldid"));
        table.setIndexName(QStringLiteral("IndexField"));
    }
    Trace::Leave();
}

void TDataModule_Database::PopulateProxyPropertiesByKey(MemTable& table, const QString& kind,
                                                        const QString& fieldId,
                                                        const QString& fieldValue) {
    Trace::Enter(ClassLabel + QStringLiteral("PopulateProxyPropertiesByKey"));
    // Adds a row only when no row has this fieldid, compared without case; an existing row keeps
    // its old fieldvalue, so a call with "Name" after one with "NAME" changes nothing.
    if (!table.locate(QStringLiteral("fieldid"), fieldId, LocateOption::CaseInsensitive)) {
        table.insert();
        table.fieldByName(QStringLiteral("fieldid")).setAsString(fieldId);
        table.fieldByName(QStringLiteral("fieldvalue")).setAsString(fieldValue);
        table.post();
    }
    Trace::Leave();
}

void TDataModule_Database::CreateIdenticalkbmProxyStructure(MemTable& table,
                                                            ClientDataSet& source) {
    Trace::Enter(ClassLabel + QStringLiteral("CreateIdenticalkbmProxyStructure"));
    Trace::Write(QStringLiteral("       Create structure for ") + source.name());
    // A copy left filled by a failed report is rebuilt rather than refused.
    table.close();
    table.fieldDefs().clear();
    // Rebuilt from the source's current fields each time, so a source whose columns changed gets a
    // matching copy.
    DefineIdenticalFields(table.fieldDefs(), source);
    // No indexes are defined, so the copy keeps rows in the order they are appended.
    table.indexDefs().clear();
    table.createTable();
    Trace::Leave();
}

void TDataModule_Database::CreateIdenticalcdsProxyStructure(ClientDataSet& target,
                                                            ClientDataSet& source) {
    Trace::Enter(ClassLabel + QStringLiteral("CreateIdenticalcdsProxyStructure"));
    if (target.active()) {
        Trace::Write(QStringLiteral("       Closing cds before creating structure for ") +
                     target.name());
        // An open target is closed first so its field definitions can be replaced before
        // createDataSet.
        target.close();
    }
    Trace::Write(QStringLiteral("       Create structure for ") + source.name());
    target.fieldDefs().clear();
    DefineIdenticalFields(target.fieldDefs(), source);
    target.indexDefs().clear();
    target.createDataSet();
    Trace::Leave();
}

void TDataModule_Database::RemovekbmProxyStructure(MemTable& table) {
    Trace::Enter(ClassLabel + QStringLiteral("RemovekbmProxyStructure"));
    Trace::Write(QStringLiteral("       Remove structure for ") + table.name());
    // Indexes are cleared before fields, then the table itself is deleted;
    // CreateIdenticalkbmProxyStructure must run again before the table is used.
    table.indexDefs().clear();
    table.fieldDefs().clear();
    table.deleteTable();
    Trace::Leave();
}

void TDataModule_Database::RemovecdsProxyStructure(ClientDataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("RemovecdsProxyStructure"));
    Trace::Write(QStringLiteral("       Remove structure for ") + dataSet.name());
    dataSet.indexDefs().clear();
    dataSet.fieldDefs().clear();
    // Unlike the kbm copy, nothing is deleted here: an inactive dataset only loses its
    // definitions, and an active one is emptied as well.
    if (dataSet.active())
        dataSet.emptyDataSet();
    Trace::Leave();
}

void TDataModule_Database::ReportProxyClone(ClientDataSet& dataSet, MemTable& table) {
    Trace::Enter(ClassLabel + QStringLiteral("ReportProxyClone"));
    CreateIdenticalkbmProxyStructure(table, dataSet);
    table.open();
    // Controls bound to dataSet are frozen while WriteRptRecords moves through every row; the
    // catch re-enables them before rethrowing, so a failed copy never leaves them frozen.
    dataSet.disableControls();
    try {
        pavilo::data::Bookmark position = dataSet.bookmark();
        WriteRptRecords(dataSet, table);
        // The saved position is restored only when the bookmark is still valid; otherwise dataSet
        // stays where the copy stopped.
        if (dataSet.bookmarkValid(position))
            dataSet.gotoBookmark(position);
        dataSet.freeBookmark(position);
    } catch (...) {
        dataSet.enableControls();
        throw;
    }
    dataSet.enableControls();
    // The copy is left on its first row, ready to be read from the top.
    table.first();
    Trace::Leave();
}

// Copies every row from the first to eof by field name, so table needs a field for each source
// field, as CreateIdenticalkbmProxyStructure makes; dataSet is left at eof and ReportProxyClone
// restores its place.
void TDataModule_Database::WriteRptRecords(ClientDataSet& dataSet, MemTable& table) {
    Trace::Enter(ClassLabel + QStringLiteral("WriteRptRecords"));
    dataSet.first();
    while (!dataSet.eof()) {
        table.append();
        for (const Field* field : dataSet.fields())
            table.fieldByName(field->fieldName()).setValue(field->value());
        table.post();
        dataSet.next();
    }
    Trace::Leave();
}

// Replaces the rows of dataSet with those of the table's briefcase file, opened read-only as a
// temporary dataset with the key columns BriefcaseTableFields gives for tableName.
void TDataModule_Database::PopulateServerDataFields(ClientDataSet& dataSet,
                                                    const QString& tableName) {
    Trace::Enter(ClassLabel + QStringLiteral("PopulateServerDataFields"));
    auto fileData = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSet_Temporary"));
    fileData->readOnly = true;
    fileData->setFileName(SetBriefcaseFileName(tableName));
    fileData->fileKeys = BriefcaseTableFields::KeyColumns(tableName);
    fileData->open();
    Trace::Write(QStringLiteral("   Processing ") + tableName);
    Trace::Write(QStringLiteral("   Server CDS "));
    if (!dataSet.isEmpty()) {
        Trace::Write(QStringLiteral("   EmptyDataset Begin "));
        // Only the rows in memory go; the server keeps its rows.
        const bool logged = dataSet.logChanges;
        // Change logging is off only while emptying, and the old setting is restored even when
        // emptyDataSet throws.
        dataSet.logChanges = false;
        try {
            dataSet.emptyDataSet();
        } catch (...) {
            dataSet.logChanges = logged;
            throw;
        }
        dataSet.logChanges = logged;
        Trace::Write(QStringLiteral("   EmptyDataset End"));
    }
    fileData->first();
    while (!fileData->eof()) {
        dataSet.insert();
        for (Field* field : dataSet.fields()) {
            // Calculated fields are skipped; every other field takes the value of the file field
            // of the same name.
            if (field->isCalculated())
                continue;
            const Field& fileField = fileData->fieldByName(field->fieldName());
            Trace::Write(field->fieldName() + QStringLiteral(" Value=") + fileField.displayText());
            field->setValue(fileField.value());
        }
        dataSet.post();
        fileData->next();
    }
    fileData->close();
    // The temporary dataset is closed, then freed.
    fileData.reset();
    Trace::Leave();
}
