#pragma once

#include "records/EntityDataModule.h"

#include <functional>

// A detail module whose rows are edited in an editing copy of lines (the auction items of a
// vendor auction, the bid lines of a bid transaction): the copy is refilled from the rows
// the table shows, any change of it puts the master into edit state, the screen's delete
// button follows whether it has rows, and after the master's post it replaces those rows.
class LineCopyDataModule : public EntityDataModule {
    Q_OBJECT
public:
    // Refills the copy from the rows the table shows (one InsertProxyRow per row).
    void PopulateProxy() override;
    // Puts the master into edit state when it is open and browsing.
    void EvaluateMasterState();
    // Enables the screen's delete button exactly when the copy has rows.
    virtual void DeleteButtonEnabler();
    // The required-field test of a copy row: the screen's line grid takes the focus, then the
    // blank-field error with the label.
    void EmptyFieldTest(const QString& fieldName, const QString& label,
                        pavilo::data::DataSet& dataSet);
    // The reporting copy: every row the table shows, ordered by the fields when given.
    void PopulateReportingProxy(const QString& indexFields);

    // Raised while PopulateProxy fills the copy: its handlers skip their checks then.
    bool FProxyPopulating = false;

protected:
    LineCopyDataModule(EntityDefinition definition, QObject* owner);

    // Appends one copy row from the table's current row.
    virtual void InsertProxyRow() = 0;
    // After a refill, before the delete button is set.
    virtual void ProxyRefilled() {}
    // Called once the copy is filled and its sum settled.
    virtual void ShowFooterSum() {}
    // Deletes the rows the table shows (each applied at once), then appends one row per copy
    // row through `writeRow` (given the row's position from 0) and posts it.
    void RewriteFromCopy(const std::function<void(int position)>& writeRow);
    // One index "RptIndx" on the fields, active (none when the fields are empty).
    static void SetReportIndex(pavilo::data::DataSet& copy, const QString& indexFields);

    void LayoutFields(pavilo::data::DataSet&) override {}
    void AfterLayout() override { PopulateProxy(); }
};
