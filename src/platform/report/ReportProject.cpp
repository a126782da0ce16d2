/*
 * Keeps one project file's reports and the parameters for the selected report, and lays that
 * report out either onto a given canvas or through an output system whose print event calls back
 * into generate. Selecting a report opens the project first, and changing the file closes it and
 * drops the selection.
 */
#include "platform/report/ReportProject.h"

#include "platform/report/DataConnection.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportError.h"

namespace pavilo::report {

ReportProject::ReportProject(QObject* parent) : QObject(parent) {
    // By default a connection is looked up by name through DataConnection::find;
    // setConnectionResolver replaces this lookup.
    resolver_ = [](const QString& name) { return DataConnection::find(name); };
}

void ReportProject::setProjectFile(const QString& fileName) {
    // Closing only on a real change keeps the loaded project and the selection when the same file
    // is set again.
    if (fileName != projectFile_)
        close();
    projectFile_ = fileName;
}

void ReportProject::open() {
    if (!project_)
        project_ = loadProjectFile(projectFile_);
}

bool ReportProject::selectReport(const QString& name) {
    open();
    parameters_.clear();
    selected_ = project_->find(name);
    return selected_ != nullptr;
}

void ReportProject::setParam(const QString& name, const QString& value) {
    parameters_.insert(name, value);
}

void ReportProject::generate(PageCanvas& canvas) {
    if (!selected_)
        return;
    canvas.setTitle(selected_->fullName);
    generateReport(*selected_, canvas, resolver_, parameters_);
}

bool ReportProject::execute() {
    if (!selected_)
        return false;
    if (!engine_)
        throw ReportError(QStringLiteral("The report project has no output system"));
    PrintEvents own;
    own.OnPrint = [this](OutputSystem& system) { generate(system.canvas()); };
    // The scope keeps the project's own print events on the engine only while this run lasts.
    const PrintEventsScope scope(*engine_, own);
    return engine_->execute();
}

} // namespace pavilo::report
