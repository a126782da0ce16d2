#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class EntityDataModule;

// A list screen's own report table: an in-memory client dataset (no provider, no file) that
// a list fills before its report runs and empties after it, keeping its structure.
class ReportTableModule : public QObject {
    Q_OBJECT
public:
    ~ReportTableModule() override;

    // Removes every row; the structure stays.
    void EmptyReportingProxy();

protected:
    // traceClass: the class name the module's routines are traced under.
    ReportTableModule(const QString& traceClass, const QString& tableName, QObject* owner);

    QString Label(const QString& routine) const { return traceClass_ + u'.' + routine; }

    // Opens the modules in turn, runs the step, and closes in reverse order the modules it
    // opened, also when the step fails.
    static void WithModulesOpen(std::initializer_list<EntityDataModule*> modules,
                                const std::function<void()>& step);
    // Creates the table empty from its field definitions.
    void CreateTable();

    pavilo::data::ClientDataSet table_;
    pavilo::data::DataSource source_;

private:
    QString traceClass_;
};
