/*
 * Base for the report modules. The constructor names the object after its global. AddConnection
 * creates connections owned by the module. AddComputedColumn, AddRowFilter and AddKindConnection
 * attach the handlers the report calls for columns, rows and row checks. TextBlock and
 * NameFromParts format values for print.
 */
#include "reports/modules/ReportModule.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "trace/TraceCalls.h"

namespace pr = pavilo::report;

ReportModule::ReportModule(const QString& className, QObject* owner)
    : QObject(owner), className_(className) {
    // Dropping the first character turns "TReportModule_BUSINESS" into "ReportModule_BUSINESS".
    setObjectName(QString(className).remove(0, 1)); // "ReportModule_X", as its global
}

pr::DataSetConnection& ReportModule::AddConnection(const QString& name,
                                                   pavilo::data::DataSet* table) {
    // The connection is created with this module as owner; the returned reference is good while
    // the module lives.
    return *new pr::DataSetConnection(name, this, table);
}

void ReportModule::AddComputedColumn(pr::DataSetConnection& connection, ComputedColumn column) {
    // Without a handlerName, the trace labels use the connection's name, for example
    // "TReportModule_BUSINESS.RvDataSetConnection_BusinessGetCols".
    const QString handler = column.handlerName.isEmpty() ? connection.name() : column.handlerName;
    const QString colsLabel = Label(handler + QStringLiteral("GetCols"));
    // An empty row label turns off tracing of the per-row handler, which saves an enter and leave
    // pair on every row.
    const QString rowLabel =
        column.traceRows ? Label(handler + QStringLiteral("GetRow")) : QString();
    // The table's own columns are written first, so the computed column is always the last one.
    connection.OnGetCols = [colsLabel, column](pr::ColumnWriter& writer) {
        Trace::Enter(colsLabel);
        writer.writeTableColumns();
        writer.writeColumn(column.name, column.type, column.width);
        Trace::Leave();
    };
    // The connection is captured by reference; both it and this handler belong to the module, so
    // they live exactly as long as the module.
    connection.OnGetRow = [rowLabel, column, &connection](pr::RowWriter& writer) {
        if (!rowLabel.isEmpty())
            Trace::Enter(rowLabel);
        writer.writeTableValues();
        writer.writeValue(column.value(*connection.dataSet()));
        if (!rowLabel.isEmpty())
            Trace::Leave();
    };
}

void ReportModule::AddRowFilter(pr::DataSetConnection& connection,
                                std::function<bool(pavilo::data::DataSet& row)> keep) {
    const QString label = Label(connection.name() + QStringLiteral("ValidateRow"));
    connection.OnValidateRow = [label, keep = std::move(keep), &connection](bool& valid) {
        Trace::Enter(label);
        valid = keep(*connection.dataSet());
        Trace::Leave();
    };
}

pr::DataSetConnection& ReportModule::AddKindConnection(const QString& name,
                                                       pr::DataSetConnection& all,
                                                       const QString& kindField, int kind) {
    // The new connection stands on the same table as all, so both read the same current row.
    pr::DataSetConnection& connection = AddConnection(name, all.dataSet());
    // The kind is read through the all-rows connection, which stands on the same table.
    AddRowFilter(connection, [&all, kindField, kind](pavilo::data::DataSet&) {
        // With kind 2, only rows whose kindField reads 2 are delivered.
        return all.dataSet()->fieldByName(kindField).asInteger() == kind;
    });
    return connection;
}

QString ReportModule::TextBlock(const QStringList& lines) {
    QString block;
    for (const QString& line : lines)
        block += line + QStringLiteral("\r\n");
    return block;
}

QString ReportModule::NameFromParts(pavilo::data::DataSet& row, const QString& businessField,
                                    const QString& lastField, const QString& firstField) {
    const QString business = row.fieldByName(businessField).asString();
    // A business name made only of blanks counts as no business name.
    if (!business.trimmed().isEmpty())
        return business;
    // Joined as values: a name part never set leaves the whole name empty.
    const pavilo::data::Field& last = row.fieldByName(lastField);
    const pavilo::data::Field& first = row.fieldByName(firstField);
    // For example, last "Lee" with a null first name gives empty text rather than "Lee, ".
    if (last.isNull() || first.isNull())
        return QString();
    return last.asString() + QStringLiteral(", ") + first.asString();
}
