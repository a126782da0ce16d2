// The reporting set of the family: copies of rows for a report, filled and emptied by the
// report road.
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "records/EntityDataModule.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

namespace {

// The reporting copy as a dataset, or an error naming the module that has none.
pd::DataSet& reportCopyOf(pd::ClientDataSet* cds, pd::MemTable* mem, const QString& module) {
    // The client dataset copy is taken when both copies exist; with neither, this throws, so every
    // caller below fails before any table is opened or touched.
    if (cds)
        return *cds;
    if (mem)
        return *mem;
    throw pd::DataSetError(QStringLiteral("%1 has no reporting copy").arg(module));
}

// Each source field is matched by name in the target, so the target must carry every field name of
// the source; the target gets one appended and posted row, and the source's cursor does not move.
void copyCurrentRow(pd::DataSet& from, pd::DataSet& to) {
    to.append();
    for (const pd::Field* field : from.fields())
        to.fieldByName(field->fieldName()).setValue(field->value());
    to.post();
}

} // namespace

void EntityDataModule::WriteRptRecordSingle() {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordSingle")));
    copyCurrentRow(clientDataSet_, reportCopyOf(reportCds_.get(), reportMem_.get(), objectName()));
    Trace::Leave();
}

// Copying starts at the current row, not the first, and leaves the table at its end: with the
// cursor on row 3 of 5, rows 3, 4 and 5 are copied.
void EntityDataModule::WriteRptRecords() {
    Trace::Enter(Label(QStringLiteral("WriteRptRecords")));
    pd::DataSet& copy = reportCopyOf(reportCds_.get(), reportMem_.get(), objectName());
    while (!clientDataSet_.eof()) {
        copyCurrentRow(clientDataSet_, copy);
        clientDataSet_.next();
    }
    Trace::Leave();
}

// The copy is looked up before the table is opened, so a module without one throws without opening
// anything.
void EntityDataModule::PopulateReportingProxy(int mode) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    pd::DataSet& copy = reportCopyOf(reportCds_.get(), reportMem_.get(), objectName());
    WithTableOpen([&] {
        if (reportCds_) {
            RequireDataModuleDatabase().CreateIdenticalcdsProxyStructure(*reportCds_,
                                                                         clientDataSet_);
        } else {
            RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(*reportMem_,
                                                                         clientDataSet_);
            // The memory table is opened here once its structure is built; the client dataset copy
            // is not opened on this path.
            reportMem_->open();
        }
        // Mode 0 copies only the current row, and nothing from an empty table; any other value,
        // such as 1 or 2, copies from the current row to the end.
        if (mode == 0) {
            if (!clientDataSet_.isEmpty())
                WriteRptRecordSingle();
        } else {
            WriteRptRecords();
        }
        // The copy is rewound so a report reads it from its first row.
        copy.first();
    });
    Trace::Leave();
}

// Only the memory table copy is served here: a module whose only copy is a client dataset throws.
void EntityDataModule::PopulateReportingProxy() {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    if (!reportMem_)
        throw pd::DataSetError(QStringLiteral("%1 has no reporting copy").arg(objectName()));
    WithTableOpen(
        [&] { RequireDataModuleDatabase().ReportProxyClone(clientDataSet_, *reportMem_); });
    Trace::Leave();
}

// The table is closed afterwards only if it was opened here, on failure as well, so a table the
// caller already had open stays open.
void EntityDataModule::WithTableOpen(const std::function<void()>& step) {
    const bool openedHere = !clientDataSet_.active();
    if (openedHere)
        DataSetOpen();
    try {
        step();
    } catch (...) {
        if (openedHere)
            DataSetClose();
        throw;
    }
    if (openedHere)
        DataSetClose();
}

// Unlike the populate methods, a module with neither copy passes through without an error.
void EntityDataModule::EmptyReportingProxy() {
    Trace::Enter(Label(QStringLiteral("EmptyReportingProxy")));
    if (reportCds_)
        RequireDataModuleDatabase().RemovecdsProxyStructure(*reportCds_);
    else if (reportMem_)
        RequireDataModuleDatabase().RemovekbmProxyStructure(*reportMem_);
    Trace::Leave();
}
