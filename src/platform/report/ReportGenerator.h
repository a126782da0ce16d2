#pragma once

#include "platform/report/PageCanvas.h"
#include "platform/report/ReportDefinition.h"

#include <QHash>
#include <QString>
#include <functional>

namespace pavilo::report {

class DataConnection;

// Finds a live data connection by name; nullptr when there is none.
using ConnectionResolver = std::function<DataConnection*(const QString& name)>;

// Lays a banded report out on pages: title, page header and footer, data regions with their
// headers, group breaks, details, nested master-detail regions and footers, and the summary.
// Reads each connection's rows once, forward; a detail region's rows are read on first use and
// then found by key.
//
// Throws ReportError for a connection that does not exist, a field its connection does not
// have, or an expression that does not parse.
void generateReport(const ReportDefinition& report, PageCanvas& canvas,
                    const ConnectionResolver& connections,
                    const QHash<QString, QString>& parameters);

} // namespace pavilo::report
