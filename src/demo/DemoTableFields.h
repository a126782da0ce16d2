#pragma once

#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <QStringList>

// The columns of the briefcase tables as the store definitions declare them, so that a
// demonstration file has exactly the fields a store gives when it writes the same table:
// text with its declared length, INTEGER as integer, NUMERIC(18,4) as currency, DATE as
// date, TIMESTAMP as date and time, TEXT as memo; NOT NULL columns are required.
namespace DemoData {

// The 26 briefcase tables in the order the briefcase visits them.
const QStringList& briefcaseTables();

// The columns of one briefcase table; raises pavilo::Exception for an unknown table.
pavilo::data::FieldDefs tableFields(const QString& table);

// "cds" + table + ".xml".
QString briefcaseFileName(const QString& table);

} // namespace DemoData
