#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/report/LabelSheet.h"
#include "platform/report/OutputSystem.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <vector>

namespace pavilo::widgets {
class DBGrid;
}

// What the mailing-label and name-tag modules share: the member selection list with its
// sort indexes, the label sheet, the selected rows of the screen's grid and the position of
// the row whose label is being printed, and one run through the output system with the
// module's print events bound for its duration.
class LabelModule : public QObject {
    Q_OBJECT
public:
    ~LabelModule() override;

    pavilo::data::ClientDataSet ClientDataSet_ReportSelection;
    pavilo::data::DataSource DataSource_ReportSelection;
    pavilo::report::LabelSheet LabelShell1;

    // Refills the list with the members that isDesiredCustomer accepts.
    void PopulateCustomerList(const QString& session);
    // An empty session accepts everyone; otherwise the member needs a registration of it.
    bool isDesiredCustomer(const QString& session);

    // The grid's selected rows, taken in the grid's order (the list's current sort).
    void PopulateSelectedCustomerList(const pavilo::widgets::DBGrid& grid);
    // Direction index 0 prints by row, any other by column.
    void PopulateSelectedRowColumn(int directionIndex);
    // Starts the run that many blank labels before the first selected row.
    void SetSelectedIndx(int offset);
    int SelectedCount() const { return static_cast<int>(selected_.size()); }

    // Runs the output system with this module's print events; the previous bindings come
    // back afterwards, and a failed run still closes the modules the run opened.
    bool Run(pavilo::report::OutputSystem& system);

    // The label sheet's events.
    virtual void LabelShell1ReportBefore() = 0;
    virtual void LabelShell1LabelPrint() = 0;
    virtual bool LabelShell1LabelAfter() = 0;

    void OnBeforePrint(pavilo::report::OutputSystem& system);
    void OnPrint(pavilo::report::OutputSystem& system);
    void OnAfterPrint(pavilo::report::OutputSystem& system);

protected:
    // The sheet's stock and its events bound to the module's handlers.
    LabelModule(const QString& className, pavilo::report::LabelBrand brand, QObject* owner);

    QString Label(const QString& routine) const { return className_ + '.' + routine; }
    // Builds the list's fields and indexes once (the tag goes from 0 to 1).
    void CreateProxyStructure();
    void ClientDataSet_ReportSelectionAfterOpen();
    void ClientDataSet_ReportSelectionBeforeOpen();

    // The modules the run reads, opened before it and closed after it (also on failure).
    virtual void OpenRunModules() = 0;
    virtual void CloseRunModules() = 0;
    // Prints the heading of the run in the sheet's top margin.
    virtual QString Heading() const = 0;
    virtual QString JobTitle() const { return QString(); }
    // The list fill: modules opened before the walk and closed after, and what is added
    // after each accepted member's row.
    virtual void OpenListModules();
    virtual void CloseListModules();
    virtual void AfterMemberAppended() {}

    // Goes to the selected row of the current label; false for a blank label.
    bool GoToSelectedRow();
    // The next label: true while selected rows remain.
    bool AdvanceSelection();
    // Appends a row to the list.
    void AppendSelectionRow(const QVariant& key, const QVariant& businessName,
                            const QVariant& lastName, const QVariant& firstName);

    int FSelectedIndx = 0;

private:
    // The members with a registration of the session (compared without regard to case),
    // read from the registrations once per list fill.
    void ReadRegisteredMembers(const QString& session);

    QString className_;
    QString registeredSession_;
    QSet<int> registeredMembers_;
    std::vector<pavilo::data::Bookmark> selected_;
};

// Sorting indexes of the list: "X1" + field in capitals ascending, "X-1" + field descending.
QString SelectionIndexName(int direction, const QString& fieldName);
