#pragma once

#include "platform/report/ReportDefinition.h"

#include <QByteArray>
#include <QString>

namespace pavilo::report {

// Reads a report project file (XML, see ProjectFile.cpp for the format). A missing,
// unreadable or malformed file raises ReportError naming the file with its full path.
ProjectDefinition loadProjectFile(const QString& fileName);

// Reads project XML; `origin` names it in error messages; pictures given as file names are
// looked up relative to `baseFolder`.
ProjectDefinition parseProject(const QByteArray& xml, const QString& origin,
                               const QString& baseFolder = QString());

} // namespace pavilo::report
