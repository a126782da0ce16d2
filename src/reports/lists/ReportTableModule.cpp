/*
 * Base for a list screen's own in-memory report table. The constructor binds the data source to
 * the table with change logging off. CreateTable builds the table empty, a subclass fills it, and
 * EmptyReportingProxy clears its rows after the report. WithModulesOpen lets a fill read entity
 * modules that may be closed, and it closes only the ones it opened.
 */
#include "reports/lists/ReportTableModule.h"

#include "records/EntityDataModule.h"
#include "trace/TraceScope.h"

#include <vector>

ReportTableModule::ReportTableModule(const QString& traceClass, const QString& tableName,
                                     QObject* owner)
    : QObject(owner), table_(tableName), traceClass_(traceClass) {
    // Rows live only from a fill to its empty step: nothing to log or undo.
    table_.logChanges = false;
    // The source is bound once, here, so a report reading source_ sees whatever rows the table
    // holds when it runs.
    source_.setDataSet(&table_);
}

ReportTableModule::~ReportTableModule() = default;

void ReportTableModule::CreateTable() {
    table_.createDataSet();
}

void ReportTableModule::EmptyReportingProxy() {
    Trace::Scope trace(Label(QStringLiteral("EmptyReportingProxy")));
    if (table_.active()) {
        // A pending insert or edit is cancelled first, so the empty step never runs with an
        // unposted row.
        if (table_.state() != pavilo::data::DataSetState::dsBrowse)
            table_.cancel();
        table_.emptyDataSet();
    }
}

void ReportTableModule::WithModulesOpen(std::initializer_list<EntityDataModule*> modules,
                                        const std::function<void()>& step) {
    std::vector<EntityDataModule*> openedHere;
    // Closing from the back undoes the opens in reverse order: the module opened last is closed
    // first.
    const auto closeOpened = [&openedHere] {
        for (auto it = openedHere.rbegin(); it != openedHere.rend(); ++it)
            (*it)->DataSetClose();
    };
    try {
        for (EntityDataModule* module : modules) {
            // A module that is already open is left open and is not recorded, so its owner's state
            // is not touched.
            if (module->ClientDataSet().active())
                continue;
            module->DataSetOpen();
            openedHere.push_back(module);
        }
        step();
    } catch (...) {
        closeOpened();
        throw;
    }
    closeOpened();
}
