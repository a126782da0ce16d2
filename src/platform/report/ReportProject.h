#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportGenerator.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

namespace pavilo::report {

class OutputSystem;

// A report project: the reports of one project file, run through an output system. The file
// is read on the first use and kept for the rest of the run; a file that cannot be read is not
// kept, so the next use tries again.
class ReportProject : public QObject {
    Q_OBJECT
public:
    explicit ReportProject(QObject* parent = nullptr);

    void setEngine(OutputSystem* engine) { engine_ = engine; }
    OutputSystem* engine() const { return engine_; }

    void setProjectFile(const QString& fileName);
    QString projectFile() const { return projectFile_; }

    // Reads the project file unless it is open already; throws ReportError naming the file.
    void open();
    bool isOpen() const { return project_.has_value(); }
    void close() {
        project_.reset();
        selected_ = nullptr;
    }

    // Makes the report whose full name or name matches, without regard to case, the current
    // one; returns false (and selects none) when no report matches. Opens the project first.
    // Clears the parameters of an earlier report.
    bool selectReport(const QString& name);
    const ReportDefinition* selectedReport() const { return selected_; }

    void setParam(const QString& name, const QString& value);

    // Where the reports find their data connections; by default among the descendants of
    // the application object.
    void setConnectionResolver(ConnectionResolver resolver) { resolver_ = std::move(resolver); }

    // Runs the selected report through the output system, with the project's own print events
    // in place for the run. Does nothing when no report is selected. Returns false when the
    // output dialog was cancelled.
    bool execute();
    // Lays out the selected report on a canvas without an output system (tests, tools).
    void generate(PageCanvas& canvas);

private:
    OutputSystem* engine_ = nullptr;
    QString projectFile_;
    std::optional<ProjectDefinition> project_;
    const ReportDefinition* selected_ = nullptr;
    QHash<QString, QString> parameters_;
    ConnectionResolver resolver_;
};

} // namespace pavilo::report
