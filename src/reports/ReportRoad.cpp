/*
 * Runs a report road: the fill steps, an optional go-ahead check, the module steps and the
 * connection binding, then selects the named report, sets its parameters and executes it. An
 * UndoInReverse guard for each stage undoes that stage's steps in reverse when the function ends,
 * by return or by exception. The module steps are undone before the fill steps.
 */
#include "reports/ReportRoad.h"

#include "platform/dialogs/MessageDialogs.h"
#include "reports/ReportModuleApplication.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <exception>

namespace {

// Undoes the steps that were done, last first, whatever happened.
class UndoInReverse {
public:
    explicit UndoInReverse(const std::vector<TReportRoadStep>& steps) : steps_(steps) {}
    // Keeps undoing after a failing undo and raises only the first failure, which is why the
    // destructor may throw.
    ~UndoInReverse() noexcept(false) {
        std::exception_ptr first;
        while (done_ > 0) {
            const auto& undo = steps_[--done_].Undo;
            try {
                if (undo)
                    undo();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        // A clean-up failure is reported only when no earlier error is on its way.
        if (first && std::uncaught_exceptions() == 0)
            std::rethrow_exception(first);
    }
    void doNext() {
        const auto& step = steps_[done_];
        ++done_; // a step that fails half-way is undone too
        if (step.Do)
            step.Do();
    }

private:
    const std::vector<TReportRoadStep>& steps_;
    std::size_t done_ = 0;
};

} // namespace

void RunReportRoad(const TReportRoad& road) {
    UndoInReverse tables(road.Fills);
    for (std::size_t i = 0; i < road.Fills.size(); ++i)
        tables.doNext();
    // A false answer stops before the modules; the fills are still undone on return.
    if (road.Proceed && !road.Proceed())
        return;
    UndoInReverse modules(road.Modules);
    for (std::size_t i = 0; i < road.Modules.size(); ++i)
        modules.doNext();
    if (road.BindConnections)
        road.BindConnections();

    if (!ReportModule_Application)
        throw pavilo::Exception(QStringLiteral("The report module does not exist"));
    auto* project = ReportModule_Application->RvProject_Application;
    // An unknown report name skips the parameters and the run without any error.
    if (project->selectReport(road.ReportName)) {
        for (const auto& [name, value] : road.Parameters)
            project->setParam(name, value);
        project->execute();
    }
    if (Trace::WindowShown())
        pavilo::dialogs::information(QStringLiteral(
            "Enable this line to allow an Alt-Tab to Rave in order to refresh or define a "
            "DataView..."));
}
