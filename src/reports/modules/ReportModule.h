#pragma once

#include "platform/core/Exception.h"
#include "platform/report/DataSetRowSource.h"
#include "reports/ReportRoad.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace pavilo::data {
class DataSet;
}

// The report module family: a data module that exists only while one report runs and holds
// named data connections over the reporting copies of the entity modules. A member states
// its connections in its constructor: the table each one reads, and where it has one, its
// computed column or its row filter. The connections are children of the module, so the
// reports find them among the application object's descendants while the module lives.
class ReportModule : public QObject {
    Q_OBJECT
public:
    // className: "TReportModule_" + the entity's table name without underscores.
    ReportModule(const QString& className, QObject* owner);

    const QString& ClassName() const { return className_; }

protected:
    // One column computed from the row the connection stands on, announced after the
    // table's own columns.
    struct ComputedColumn {
        ComputedColumn(QString name, pavilo::report::ColumnType type, int width,
                       std::function<QVariant(pavilo::data::DataSet& row)> value)
            : name(std::move(name)), type(type), width(width), value(std::move(value)) {}
        QString name; // in capitals
        pavilo::report::ColumnType type = pavilo::report::ColumnType::Text;
        int width = 0;
        std::function<QVariant(pavilo::data::DataSet& row)> value;
        bool traceRows = true; // the row handler is traced under its class-qualified name
        // The handlers' names in the trace, when they differ from the connection's name.
        QString handlerName;
    };

    // A connection over `table`, bound now; a missing table leaves it unbound (its caller
    // binds it later).
    pavilo::report::DataSetConnection& AddConnection(const QString& name,
                                                     pavilo::data::DataSet* table);
    void AddComputedColumn(pavilo::report::DataSetConnection& connection, ComputedColumn column);
    // Delivers only the rows for which `keep` is true; the test reads the row the
    // connection stands on.
    void AddRowFilter(pavilo::report::DataSetConnection& connection,
                      std::function<bool(pavilo::data::DataSet& row)> keep);
    // A connection over the table of `all` that delivers only the rows whose integer field
    // `kindField` holds `kind` (one connection per address kind).
    pavilo::report::DataSetConnection& AddKindConnection(const QString& name,
                                                         pavilo::report::DataSetConnection& all,
                                                         const QString& kindField, int kind);

    QString Label(const QString& routine) const { return className_ + u'.' + routine; }

    // The text block of a memo column: each line followed by a carriage return and line
    // feed.
    static QString TextBlock(const QStringList& lines);

public:
    // The name of a row for print from its three name fields: the business name when it
    // holds more than blanks; otherwise "last, first", or empty text when either name was
    // never set.
    static QString NameFromParts(pavilo::data::DataSet& row, const QString& businessField,
                                 const QString& lastField, const QString& firstField);

private:
    QString className_;
};

// The entity module behind a connection must exist when the report module is made.
template <class EntityModule>
EntityModule& RequireEntityModule(EntityModule* global, const char* globalName) {
    if (!global)
        throw pavilo::Exception(QStringLiteral("%1 does not exist").arg(QLatin1String(globalName)));
    return *global;
}

// Step 1 of the report road for one entity module: fill fills its reporting copy (the module
// must exist); the undo empties the copy.
template <class EntityModule, class Fill>
TReportRoadStep ReportCopyStep(EntityModule* module, const char* globalName, Fill fill) {
    return {[module, globalName, fill] { fill(RequireEntityModule(module, globalName)); },
            [module] {
                if (module)
                    module->EmptyReportingProxy();
            }};
}

// Step 2 of the report road for one member: creates it owned by the application object and
// keeps it in its global; the undo empties the global before the module goes.
template <class Module> TReportRoadStep ReportModuleStep(Module*& global) {
    return {[&global] { global = new Module(QCoreApplication::instance()); },
            [&global] {
                Module* module = global;
                global = nullptr;
                delete module;
            }};
}
