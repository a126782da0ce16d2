#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <vector>

// One run of the common report road: fill the report tables, create the report modules,
// select the report by name, set its parameters and execute it, then free the modules in
// reverse order and empty the tables in reverse order of filling. The clean-up runs also when
// a step fails; the error then travels on to the caller.
struct TReportRoadStep {
    std::function<void()> Do;   // fill a table, or create a module (and set its global)
    std::function<void()> Undo; // empty that table, or free that module (and empty its global)
};

struct TReportRoad {
    QString ReportName;
    // "ReportName", "ReportSession", "ReportTranId" in the order they are set.
    QList<QPair<QString, QString>> Parameters;
    std::vector<TReportRoadStep> Fills; // step 1, in order
    // After the fills: false skips steps 2 to 5 (the tables are still emptied).
    std::function<bool()> Proceed;
    std::vector<TReportRoadStep> Modules; // step 2, in creation order
    // After the modules exist: bind a connection to the caller's own report table.
    std::function<void()> BindConnections;
};

// Runs the road through ReportModule_Application. A report name the project does not hold
// prints nothing and shows no error. With the trace window shown, the designer message comes
// before anything is freed.
void RunReportRoad(const TReportRoad& road);
