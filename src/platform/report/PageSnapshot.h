#pragma once

#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QString>

namespace pavilo::report {

// The report snapshot: a generated report's pages saved as drawing operations, so that it can
// be opened again in the preview (".ndr" files). Reading checks every count and value; a file
// that is not a snapshot, or is cut short or damaged, raises ReportError naming `origin`.
QByteArray saveSnapshot(const Document& document);
Document loadSnapshot(const QByteArray& data, const QString& origin);

void saveSnapshotFile(const Document& document, const QString& fileName);
Document loadSnapshotFile(const QString& fileName);

} // namespace pavilo::report
