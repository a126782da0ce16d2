#pragma once

#include "demo/DemoShow.h"

#include <QString>
#include <QStringList>

namespace DemoData {

// The briefcase files of the 26 tables that already exist in the folder.
QStringList existingBriefcaseFiles(const QString& folder);

// Writes the 26 briefcase files of the show into the folder (made when missing) through
// the client dataset's XML data packet: field definitions, rows, no pending changes.
// Raises pavilo::Exception when a row names a field its table lacks, a text is longer than
// its field, a required field is blank, or a file cannot be written.
void writeBriefcase(const Show& show, const QString& folder);

} // namespace DemoData
