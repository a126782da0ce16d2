/*
 * Gives modules whose lines are edited through an in-memory copy their shared steps. PopulateProxy
 * empties the copy and refills it from the table through the subclass's InsertProxyRow, then calls
 * ProxyRefilled; RewriteFromCopy does the reverse, deleting every table row and appending one per
 * copy row through a callback. The rest put the master into edit, enable the screen's delete
 * button, check required columns and build the report copy.
 */
#include "records/auction/LineCopyDataModule.h"

#include "datastore/DataModuleDatabase.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

namespace {
const QString LineGrid = QStringLiteral("wwDBGrid_OrderItems");
const QString DeleteButton = QStringLiteral("BitBtn_Delete");
} // namespace

LineCopyDataModule::LineCopyDataModule(EntityDefinition definition, QObject* owner)
    : EntityDataModule(std::move(definition), owner) {}

void LineCopyDataModule::PopulateProxy() {
    Trace::Enter(Label(QStringLiteral("PopulateProxy")));
    pd::MemTable& copy = *EditingCopy();
    pd::ClientDataSet& table = ClientDataSet();
    // Restores calculated fields and clears the filling flag on both the normal and the throwing
    // path.
    const auto done = [&] {
        copy.autoCalcFields = true;
        FProxyPopulating = false;
    };
    FProxyPopulating = true;
    copy.autoCalcFields = false;
    try {
        if (!copy.active())
            copy.open();
        {
            // Controls stay quiet only within this block, so they are not refreshed once per row.
            ControlsDisabled quiet(copy);
            copy.emptyTable();
            // An inactive table leaves the copy empty.
            if (table.active()) {
                for (table.first(); !table.eof(); table.next())
                    InsertProxyRow();
            }
            copy.first();
        }
        // Called after the copy's cursor is back on its first row.
        ProxyRefilled();
        DeleteButtonEnabler();
    } catch (...) {
        done();
        throw;
    }
    done();
    // The footer sum is shown only after a fill that succeeded.
    ShowFooterSum();
    Trace::Leave();
}

void LineCopyDataModule::EvaluateMasterState() {
    Trace::Enter(Label(QStringLiteral("EvaluateMasterState")));
    if (EntityDataModule* master = Master()) {
        pd::ClientDataSet& owner = master->ClientDataSet();
        // Only a browsing master is put into edit, so an insert or edit already in progress is
        // left as it is.
        if (owner.active() && owner.state() == pd::DataSetState::dsBrowse)
            owner.edit();
    }
    Trace::Leave();
}

void LineCopyDataModule::DeleteButtonEnabler() {
    Trace::Enter(Label(QStringLiteral("DeleteButtonEnabler")));
    const pd::MemTable& copy = *EditingCopy();
    if (copy.active()) {
        // The button is looked up on the screen each time; no screen control means nothing to
        // enable.
        if (QWidget* button = ScreenControl(DeleteButton))
            button->setEnabled(!copy.isEmpty());
    }
    Trace::Leave();
}

void LineCopyDataModule::EmptyFieldTest(const QString& fieldName, const QString& label,
                                        pd::DataSet& dataSet) {
    Trace::Enter(Label(QStringLiteral("EmptyFieldTest")));
    // A value of only spaces counts as blank.
    if (dataSet.fieldByName(fieldName).asString().trimmed().isEmpty()) {
        if (QWidget* grid = ScreenControl(LineGrid)) {
            if (!grid->hasFocus())
                grid->setFocus(Qt::OtherFocusReason);
        }
        // The screen given, so that the error is raised (and its control focused).
        RequireDataModuleDatabase().BeforePostBlankError(Screen(), fieldName, dataSet, label);
    }
    Trace::Leave();
}

void LineCopyDataModule::RewriteFromCopy(const std::function<void(int position)>& writeRow) {
    pd::ClientDataSet& table = ClientDataSet();
    pd::MemTable& copy = *EditingCopy();
    // Rows are deleted from the last one until the table is empty.
    while (!table.isEmpty()) {
        table.last();
        table.deleteRecord();
    }
    {
        ControlsDisabled quiet(copy);
        int position = 0;
        // Position counts copy rows from 0 in the copy's order.
        for (copy.first(); !copy.eof(); copy.next()) {
            table.append();
            try {
                writeRow(position++);
                table.post();
            } catch (...) {
                // A refused row does not stay half inserted.
                if (table.state() == pd::DataSetState::dsInsert)
                    table.cancel();
                throw;
            }
        }
    }
    // Leaves the copy's cursor on its first row again.
    copy.first();
}

// An empty field list leaves the copy's index as it was.
void LineCopyDataModule::SetReportIndex(pd::DataSet& copy, const QString& indexFields) {
    if (indexFields.isEmpty())
        return;
    copy.indexDefs().clear();
    copy.indexDefs().add(QStringLiteral("RptIndx"), indexFields);
    copy.setIndexName(QStringLiteral("RptIndx"));
}

void LineCopyDataModule::PopulateReportingProxy(const QString& indexFields) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    pd::MemTable& copy = *ReportingMemTable();
    // The table is cloned into the report copy with the report index set inside WithTableOpen.
    WithTableOpen([&] {
        RequireDataModuleDatabase().ReportProxyClone(ClientDataSet(), copy);
        SetReportIndex(copy, indexFields);
    });
    Trace::Leave();
}
